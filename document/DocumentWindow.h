// The window of one drawing: a scrollable canvas and the menu bar.
#pragma once

#include <QMainWindow>

class DocumentWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DocumentWindow(QWidget* parent = nullptr);
};
