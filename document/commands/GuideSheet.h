// GuideSheet: the small form that makes or edits a guide: horizontal at a y, vertical at an x, or
// angled through a point at an angle in degrees.
#pragma once

#include <QDialog>
#include <QPointF>
#include <QVariantMap>

#include <memory>
#include <optional>

class QButtonGroup;
class plUnitFormatter;
class QLabel;
class QLineEdit;

// Its content is a map with "type" (0 horizontal, 1 vertical, 2 angled), "angle" (degrees),
// "xposition" and "yposition" (points, shown and typed in the document's unit). OK is refused,
// with a message in the sheet, while a field does not hold a finite number. The context is the
// index of the guide being edited (pw::NotFound: a new one).
class GuideSheet : public QDialog {
    Q_OBJECT

public:
    explicit GuideSheet(QWidget* parent = nullptr);
    ~GuideSheet() override;

    void setContent(const QVariantMap& content, int context);
    // What the fields hold; nothing when a field is not a finite number, with the reason in
    // `reason` when there is one to tell.
    std::optional<QVariantMap> content(QString* reason = nullptr) const;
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
    std::unique_ptr<plUnitFormatter> _positionFormatter;
    QPointF _shownPosition; // points, as setContent gave them
    int _context = 0;
};
