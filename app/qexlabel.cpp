#include "app/qexlabel.h"

#include "app/focusmark.h"
#include "app/keyboardnavigation.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A label's own interface would say "label" and offer nothing to press: the gear, the counter of
// tokens and the gallery's pictures are controls.
class AccessibleExLabel : public QAccessibleWidget
{
public:
    explicit AccessibleExLabel(QExLabel *label)
        : QAccessibleWidget(label, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        // Without a name of its own, a label is named by what it shows, as a button by its text.
        if (t == QAccessible::Name && own.isEmpty())
            return static_cast<QLabel *>(widget())->text();
        return own;
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            static_cast<QExLabel *>(widget())->click();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface *accessibleExLabel(const QString &className, QObject *object)
{
    if (className == QLatin1String("QExLabel") && object && object->isWidgetType())
        return new AccessibleExLabel(static_cast<QExLabel *>(object));
    return nullptr;
}

} // namespace

QExLabel::QExLabel(QWidget *parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    static const bool accessible = (QAccessible::installFactory(accessibleExLabel), true);
    Q_UNUSED(accessible);
}

void QExLabel::click()
{
    emit clicked(this);
}

void QExLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        click();
}

void QExLabel::keyPressEvent(QKeyEvent *event)
{
    if (KeyboardNavigation::isActivation(event)) {
        click();
        return;
    }
    QLabel::keyPressEvent(event);
}

void QExLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    FocusMark::paint(painter, rect());
}
