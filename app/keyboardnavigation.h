#pragma once

#include <functional>

class QAbstractItemView;
class QKeyEvent;
class QPushButton;
class QTextEdit;
class QWidget;

// What every page does the same way with the keyboard alone.
namespace KeyboardNavigation {

// Return, or Enter on the keypad, without another modifier: the key that goes on with a page.
bool isReturn(const QKeyEvent *key);

// Return, Enter or Space without a modifier: the keys that open what has the keyboard, as a click
// or a double click would.
bool isActivation(const QKeyEvent *key);

// The view is one stop of Tab, its rows are walked with the arrows, and Return, Enter or Space opens
// the current row as a double click does: its row selected first, then `open` called.
void openRowsWithKeys(QAbstractItemView *view, std::function<void()> open);

// Return or Enter anywhere in `form` presses `mainButton`, unless the keyboard is on another push
// button, which is pressed instead. Pages nested on the form's own stack keep their keys to themselves.
void pressOnReturn(QWidget *form, QPushButton *mainButton);

// Tab and Backtab reach the field, read-only or not, and leave it instead of being typed into it.
void tabLeaves(QTextEdit *field);

} // namespace KeyboardNavigation
