// An affine transformation record of six doubles in the platform's order.
#pragma once

// x' = a x + c y + tx, y' = b x + d y + ty. Starts as the identity, so that a record no operation
// has written yet changes nothing.
class EUAffine2d {
public:
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    constexpr EUAffine2d() = default;
    constexpr EUAffine2d(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    friend constexpr bool operator==(const EUAffine2d&, const EUAffine2d&) = default;
};
