#pragma once

class QApplication;
class QString;

// The looks the pages share, kept in one style sheet on the application. A widget's own style
// sheet would win over it, so a widget takes a shared look by a property the rules select on,
// never by a copy of the rules.
namespace Appearance {

// The dynamic property, true on the buttons of the primary look; a form sets it on the button.
constexpr char primaryButton[] = "primary";

QString styleSheet();

// Sets styleSheet() on the application, and what a screen reader is told of the fields; the program
// and every test that shows a page call it once, before the first page is made.
void install(QApplication &application);

} // namespace Appearance
