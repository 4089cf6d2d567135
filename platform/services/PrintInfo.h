// PrintInfo: a page set-up — paper, printable area, orientation, pagination and margins.
#pragma once

#include "platform/archives/Coding.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

#include <QString>

#include <string_view>

namespace pf {

class KeyedUnarchiver;

// A plain value: documents keep their own copy, so changing one never changes another's or the
// application's. Lengths are points; the imageable bounds are the part of the paper a printer can
// mark, measured from the paper's top-left corner (y down, like document space).
//
// Setters keep the value usable: a paper size must be finite, positive and at most
// MaxPaperDimension on each side (anything else is ignored), the imageable bounds are cut to the
// paper, orientation and pagination codes are clamped into their ranges, and a margin that is
// negative or not finite becomes 0. Reading an archive applies the same rules and logs what it
// had to repair.
class PrintInfo : public Coding {
public:
    static constexpr const char* ClassName = "PrintInfo";

    // Stored codes.
    static constexpr int PortraitOrientation = 0;
    static constexpr int LandscapeOrientation = 1;
    static constexpr int AutoPagination = 0;
    static constexpr int FitPagination = 1;
    static constexpr int ClipPagination = 2;

    // 200 inches.
    static constexpr float MaxPaperDimension = 14400.0f;

    // A4 in a metric locale, US Letter otherwise; the imageable bounds leave a border of 18
    // points on each side; portrait; automatic pagination; margins of 72 points left and right
    // and 90 at the top and bottom.
    PrintInfo();
    // Missing keys keep the defaults above; a value of the wrong kind throws pf::ArchiveError.
    explicit PrintInfo(KeyedUnarchiver& coder);

    std::string_view archiveClassName() const override { return ClassName; }
    void encodeWithCoder(KeyedArchiver& coder) const override;

    // The application's page set-up, which new documents copy. Main thread only.
    static const PrintInfo& sharedPrintInfo();
    static void setSharedPrintInfo(const PrintInfo& printInfo);

    Size paperSize() const { return _paperSize; }
    // Also cuts the imageable bounds to the new paper.
    void setPaperSize(Size size);
    Rect imageablePageBounds() const { return _imageablePageBounds; }
    void setImageablePageBounds(const Rect& bounds);
    int orientation() const { return _orientation; }
    void setOrientation(int orientation);
    int horizontalPagination() const { return _horizontalPagination; }
    void setHorizontalPagination(int pagination);
    int verticalPagination() const { return _verticalPagination; }
    void setVerticalPagination(int pagination);

    float leftMargin() const { return _leftMargin; }
    void setLeftMargin(float margin);
    float rightMargin() const { return _rightMargin; }
    void setRightMargin(float margin);
    float topMargin() const { return _topMargin; }
    void setTopMargin(float margin);
    float bottomMargin() const { return _bottomMargin; }
    void setBottomMargin(float margin);

    // "PrintInfo paper={w, h} imageable={{x, y}, {w, h}} ...", for logs and failure messages.
    QString description() const;

    friend bool operator==(const PrintInfo& a, const PrintInfo& b);

private:
    Size _paperSize;
    Rect _imageablePageBounds; // always inside the paper
    int _orientation = PortraitOrientation;
    int _horizontalPagination = AutoPagination;
    int _verticalPagination = AutoPagination;
    float _leftMargin = 72.0f;
    float _rightMargin = 72.0f;
    float _topMargin = 90.0f;
    float _bottomMargin = 90.0f;
};

} // namespace pf
