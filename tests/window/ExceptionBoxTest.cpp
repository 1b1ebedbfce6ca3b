#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <stdexcept>

#include "Application.h"

namespace razidoziv {
namespace {

// An event handler that throws, as a fault in a handler would.
class ThrowingObject : public QObject {
  public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw std::runtime_error("handler failed");
        return QObject::event(event);
    }
};

TEST(ExceptionBoxTest, ExceptionFromAHandlerIsShownAndTheProgramGoesOn) {
    ASSERT_NE(dynamic_cast<TApplication*>(QCoreApplication::instance()), nullptr);
    QApplication::setApplicationName(QStringLiteral("TELQUIN MARLOK-F Module Clear"));
    QString shownText;
    QString shownTitle;
    // The box is modal; read it and press its button once it is up.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        shownText = box->text();
        shownTitle = box->windowTitle();
        box->accept();
    });
    closer.start();
    ThrowingObject object;
    QEvent event(QEvent::User);
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&object, &event));
    closer.stop();
    EXPECT_EQ(shownText, "handler failed");
    EXPECT_EQ(shownTitle, "TELQUIN MARLOK-F Module Clear");
}

}  // namespace
}  // namespace razidoziv
