#include "app/appearance.h"

#include "app/accessiblefields.h"
#include "app/focusmark.h"

#include <QApplication>
#include <QString>

namespace Appearance {

QString styleSheet()
{
    // Enabled, the primary button keeps the look it has always had. Disabled, it fades into the
    // page, so a button that cannot be pressed never looks as if it could. The focus mark is an
    // outline, drawn over the button's own edge: it changes no size, so the layout stays put when
    // focus moves. A text area draws no mark of its own when it has the keyboard, read-only ones
    // (a phrase, a key, a contract) included: it takes the wallet's frame instead.
    return QStringLiteral(
        "QPushButton[primary=\"true\"] {\n"
        "    height: 55px;\n"
        "    text-align: center;\n"
        "    color: white;\n"
        "    background-color: #4f5fc2;\n"
        "    border: none;\n"
        "}\n"
        "QPushButton[primary=\"true\"]:disabled {\n"
        "    color: #e6e9f9;\n"
        "    background-color: #aab2e5;\n"
        "}\n"
        "QPushButton[primary=\"true\"]:focus {\n"
        "    outline: 3px solid #2b2f77;\n"
        "}\n"
        // A radio button or check box is framed in the focus mark while it has the keyboard, and
        // keeps its place otherwise, so the page does not move as focus goes round.
        "QRadioButton, QCheckBox {\n"
        "    border: %1px solid transparent;\n"
        "    padding: 2px;\n"
        "}\n"
        "QRadioButton:focus, QCheckBox:focus {\n"
        "    border-color: %2;\n"
        "}\n"
        "QTextEdit:focus {\n"
        "    border: %1px solid %2;\n"
        "}\n"
        // A field whose value cannot be saved, until it is put right.
        "QLineEdit[invalid=\"true\"] {\n"
        "    border: 2px solid #c62828;\n"
        "}\n")
        .arg(FocusMark::width)
        .arg(FocusMark::colour.name());
}

void install(QApplication &application)
{
    application.setStyleSheet(styleSheet());
    AccessibleFields::install();
}

} // namespace Appearance
