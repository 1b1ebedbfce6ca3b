/*
 * Gives Qt a factory that picks an accessible interface by an object's dynamic type, and looks up
 * the indicator's name in a table. The status line's name and description are read from the panel
 * at each query, so they follow its current caption and hint.
 */
#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QObject>

#include "Controls.h"
#include "Module.h"
#include "Texts.h"

namespace razidoziv {

namespace {

// Red, yellow, blinking; by language. None of the window's texts names a colour.
const char* const IndicatorNames[3][3] = {
    {"Indicator: red", "Indicator: yellow", "Indicator: blinking"},
    {"指示灯：红色", "指示灯：黄色", "指示灯：闪烁"},
    {"指示燈：紅色", "指示燈：黃色", "指示燈：閃爍"},
};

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
    if (auto* panel = dynamic_cast<TPanel*>(object); panel != nullptr && panel->IsStatusLine()) {
        return new StatusLineAccessible(panel);
    }
    // Null tells Qt that this factory has no interface for the object, so it tries its others.
    return nullptr;
}

}  // namespace

QString IndicatorName(IndicatorState state, int language) {
    // The state's value is the column, so the enum and the table must keep the same order:
    // Blinking is 2, the third name.
    return QString::fromUtf8(IndicatorNames[LanguageRow(language)][static_cast<int>(state)]);
}

void InstallWindowAccessibility() {
    // The static's initializer runs once, however often this is called; the comma gives the void
    // call a value to store.
    static const bool installed = (QAccessible::installFactory(WindowControlAccessible), true);
    (void)installed;
}

}  // namespace razidoziv
