#pragma once

#include <QApplication>
#include <QString>

namespace razidoziv {

// The application object: an exception that escapes an event handler is shown to the operator
// in a message box, and the program goes on.
class TApplication : public QApplication {
  public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The standard message box for an exception, titled with the application's name.
    static void ShowException(const QString& message);
};

}  // namespace razidoziv
