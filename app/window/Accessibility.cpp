/*
 * Supplies Qt's accessibility layer with interfaces for the window's own controls. Once installed,
 * the factory is handed an object and picks the interface by its dynamic type. Caption and hint
 * are read from the panel at each query, so nothing here needs refreshing when they change.
 */
#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QObject>

#include "Controls.h"
#include "Module.h"
#include "Translation.h"

namespace razidoziv {

namespace {

// Red, yellow, blinking. None of the window's texts names a colour.
constexpr const char* IndicatorNames[3] = {
    QT_TRANSLATE_NOOP("Accessibility", "Indicator: red"),
    QT_TRANSLATE_NOOP("Accessibility", "Indicator: yellow"),
    QT_TRANSLATE_NOOP("Accessibility", "Indicator: blinking")};

// The message panel: a status bar named by its caption, described by its hint.
class StatusLineAccessible : public QAccessibleWidget {
  public:
    explicit StatusLineAccessible(TPanel* panel)
        : QAccessibleWidget(panel, QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override {
        const auto* panel = static_cast<const TPanel*>(widget());
        if (t == QAccessible::Name) return panel->text();
        if (t == QAccessible::Description) return panel->toolTip();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* WindowControlAccessible(const QString&, QObject* object) {
    if (auto* form = dynamic_cast<TfrmModule*>(object)) {
        return new QAccessibleWidget(form, QAccessible::Window);
    }
    if (auto* shape = dynamic_cast<TShape*>(object)) {
        return new QAccessibleWidget(shape, QAccessible::Graphic);
    }
    // Qt caches an object's interface, so a panel must be marked as status line before its first
    // query.
    if (auto* panel = dynamic_cast<TPanel*>(object); panel != nullptr && panel->IsStatusLine()) {
        return new StatusLineAccessible(panel);
    }
    // Null sends Qt on to its other factories, so ordinary labels and buttons keep their standard
    // interfaces.
    return nullptr;
}

}  // namespace

QString IndicatorName(IndicatorState state, int language) {
    // The enum value is the index: Blinking is 2, the third name, so both orders must match.
    return QString::fromStdString(
        Translated("Accessibility", IndicatorNames[static_cast<int>(state)], language));
}

void InstallWindowAccessibility() {
    // installFactory returns void; the comma expression gives the static its value, and its
    // initialiser runs only once.
    static const bool installed = (QAccessible::installFactory(WindowControlAccessible), true);
    (void)installed;
}

}  // namespace razidoziv
