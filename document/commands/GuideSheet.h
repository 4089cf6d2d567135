// GuideSheet: the small form that makes or edits a guide: horizontal at a y, vertical at an x, or
// angled through a point at an angle in degrees.
#pragma once

#include <QDialog>
#include <QVariantMap>

#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;

// Its content is a map with "type" (0 horizontal, 1 vertical, 2 angled), "angle", "xposition"
// and "yposition". OK is refused, with a message in the sheet, while a field does not hold a
// finite number. The context is the index of the guide being edited (pw::NotFound: a new one).
class GuideSheet : public QDialog {
    Q_OBJECT

public:
    explicit GuideSheet(QWidget* parent = nullptr);

    void setContent(const QVariantMap& content, int context);
    // What the fields hold; nothing when a field is not a finite number.
    std::optional<QVariantMap> content() const;
    int context() const { return _context; }
    QString message() const;

    void accept() override;

private:
    void showTypeFields();

    QButtonGroup* _type;
    QLineEdit* _angle;
    QLineEdit* _xposition;
    QLineEdit* _yposition;
    QLabel* _message;
    int _context = 0;
};
