#pragma once
// The window program: the application object whose event dispatch hands every uncaught error to
// the application-wide exception handler, and the start-up routine (translations, presenter,
// data modules in their documented order, image module, main window, message loop).

#include <QApplication>
#include <QIcon>

namespace tcero {

class TAplicacao final : public QApplication {
public:
    TAplicacao(int& argc, char** argv);
    /// Errors raised by event handlers end here: they are shown by AppException and the program
    /// goes on, as the documented handler does.
    bool notify(QObject* receptor, QEvent* evento) override;
};

/// Runs the window program. Without a display it prints one line and returns 2; a start-up
/// failure (its message already shown) returns 1; otherwise the message loop's result.
int ExecutarJanela(int& argc, char** argv);

/// The program's icon in every size it is drawn at (windows, task bar).
QIcon IconeDoPrograma();

} // namespace tcero
