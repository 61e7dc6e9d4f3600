/*
 * Gives screen readers their own view of line edits, through a factory that install() registers
 * with Qt. The object the factory makes keeps no copy of the field's text or state; its answers
 * are worked out from the live widget when asked. Character counts and substrings come from
 * shown(), so offsets count displayed characters. Deleting, inserting and replacing all end in
 * replaceText().
 */
#include "app/accessiblefields.h"

#include <QAccessibleWidget>
#include <QLineEdit>

namespace AccessibleFields {

namespace {

// A line edit as a screen reader reads, selects in and types into it. Whether it can be typed into
// is read at every question, since a page may take a field from the user and give it back, while
// the interface made at the first question stays the field's for its life.
class AccessibleLineEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    // The role stays EditableText for a read-only field too; the bits set in state() tell the two
    // apart.
    explicit AccessibleLineEdit(QLineEdit *edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    {
    }

    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }

    // The result travels as a void pointer and the bases lie at different addresses within the
    // object, so each branch must cast to the base asked for; a bare `this` would be read through
    // the wrong vtable.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface && !edit()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = edit()->isReadOnly();
        state.editable = !edit()->isReadOnly();
        // Password, NoEcho and PasswordEchoOnEdit all count as password fields.
        state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(t);
    }

    // What the eye sees: a password field's dots, never its text.
    QString shown() const { return edit()->displayText(); }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, so an index other than 0 reports the empty range
        // 0, 0.
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // Offsets are a start and an exclusive end, while QLineEdit wants a start and a length: 2
        // and 5 select three characters.
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shown().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    // A line edit scrolls only to keep its cursor in sight, so the cursor itself is moved; this
    // also drops the selection.
    void scrollToSubstring(int startIndex, int) override { edit()->setCursorPosition(startIndex); }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

    // QAccessibleEditableTextInterface, offered only while the field can be typed into.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    // An empty range selects nothing and just puts the cursor at the offset.
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        // A caller may still hold the interface it got while the field was editable, and
        // QLineEdit::insert() works on read-only fields as well.
        if (edit()->isReadOnly())
            return;
        // insert() puts the text in place of the selection: replacing 1 to 3 of "abcdef" with "X"
        // gives "aXdef", and an empty text only deletes.
        edit()->setSelection(startOffset, endOffset - startOffset);
        edit()->insert(text);
    }
};

// Qt tries the object's own class name, then those of its base classes, so subclasses of QLineEdit
// arrive here too; null leaves the object to other factories. Qt's accessibility cache owns the
// interface returned.
QAccessibleInterface *lineEdit(const QString &className, QObject *object)
{
    if (className != QLatin1String("QLineEdit") || !object || !object->isWidgetType())
        return nullptr;
    return new AccessibleLineEdit(static_cast<QLineEdit *>(object));
}

} // namespace

void install()
{
    // The static's initialiser runs once, so calling install() again does not register the factory
    // twice.
    static const bool installed = (QAccessible::installFactory(lineEdit), true);
    Q_UNUSED(installed);
}

} // namespace AccessibleFields
