#include "app/elidedlabel.h"

#include "service/plaintext.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTextLayout>

namespace {

// Lives as the label's child and watches it, so the text is cut again whenever the width changes.
class Elision : public QObject
{
public:
    explicit Elision(QLabel *label)
        : QObject(label)
        , m_label(label)
    {
        setObjectName(QStringLiteral("elision"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(false);
        // A form's label takes the width of its column and asks for none: a text alone never sets
        // the width of a page. One of code's own says what it wants (ElidingLabel).
        if (!qobject_cast<ElidingLabel *>(label)) {
            QSizePolicy policy = label->sizePolicy();
            policy.setHorizontalPolicy(QSizePolicy::Ignored);
            label->setSizePolicy(policy);
            label->setMinimumWidth(0);
        }
        label->installEventFilter(this);
    }

    static Elision *of(const QLabel *label)
    {
        return label->findChild<Elision *>(QStringLiteral("elision"), Qt::FindDirectChildrenOnly);
    }

    void setText(const QString &text)
    {
        m_text = text;
        m_shown = text;
        for (QChar &c : m_shown) {
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
                || c == QChar::ParagraphSeparator || c == QLatin1Char('\t'))
                c = QLatin1Char(' ');
        }
        refresh();
    }

    const QString &text() const { return m_text; }

    void setLines(int lines)
    {
        m_lines = qMax(1, lines);
        refresh();
    }

    void setNote(const QString &key, const QString &note)
    {
        for (QPair<QString, QString> &line : m_notes) {
            if (line.first == key) {
                line.second = note;
                refresh();
                return;
            }
        }
        m_notes.append({key, note});
        refresh();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label
            && (event->type() == QEvent::Resize || event->type() == QEvent::Show
                || event->type() == QEvent::FontChange
                || event->type() == QEvent::StyleChange))
            refresh();
        return QObject::eventFilter(watched, event);
    }

private:
    void refresh()
    {
        // Until the label is shown its width is no layout's yet: the text is whole, and it is cut
        // to the width it gets when it is shown.
        QString fits = m_shown;
        bool cut = false;
        if (m_label->isVisible()) {
            const int room = qMax(0, m_label->contentsRect().width() - 2 * m_label->margin()
                                         - qMax(0, m_label->indent()));
            fits = fitted(room, &cut);
        }
        if (fits != m_label->text())
            m_label->setText(fits);

        QStringList lines;
        if (cut)
            lines << m_text;
        for (const QPair<QString, QString> &line : std::as_const(m_notes)) {
            if (!line.second.isEmpty())
                lines << line.second;
        }
        // The label's text is plain; its tooltip, which Qt would read as markup, is made to be too.
        const QString tip = toolTipText(lines.join(QLatin1Char('\n')));
        if (tip != m_label->toolTip())
            m_label->setToolTip(tip);
    }

    // What of the text fits `room` pixels wide on the label's lines: broken between words onto
    // them, the last one cut with "…" when the rest does not fit on it.
    QString fitted(int room, bool *cut) const
    {
        const QFontMetrics metrics(m_label->font());
        if (m_lines == 1) {
            const QString fits = metrics.elidedText(m_shown, Qt::ElideRight, room);
            *cut = fits != m_shown;
            return fits;
        }
        QTextLayout layout(m_shown, m_label->font());
        // A word longer than the line is broken too: it would otherwise run past the room.
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList shown;
        *cut = false;
        for (int i = 0; i < m_lines; ++i) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(room);
            if (i == m_lines - 1) {
                const QString rest = m_shown.mid(line.textStart());
                const QString last = metrics.elidedText(rest, Qt::ElideRight, room);
                *cut = last != rest;
                shown << last;
                break;
            }
            shown << m_shown.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return shown.join(QLatin1Char('\n'));
    }

    QLabel *m_label;
    int m_lines = 1;
    QString m_text;
    QString m_shown;
    QList<QPair<QString, QString>> m_notes;
};

Elision *elision(QLabel *label)
{
    Elision *made = Elision::of(label);
    if (!made) {
        made = new Elision(label);
        made->setText(label->text());
    }
    return made;
}

} // namespace

namespace ElidedLabel {

void setText(QLabel *label, const QString &text)
{
    elision(label)->setText(text);
}

void setLines(QLabel *label, int lines)
{
    elision(label)->setLines(lines);
}

QString text(const QLabel *label)
{
    const Elision *made = Elision::of(label);
    return made ? made->text() : label->text();
}

void setNote(QLabel *label, const QString &key, const QString &note)
{
    elision(label)->setNote(key, note);
}

} // namespace ElidedLabel

QSize ElidingLabel::sizeHint() const
{
    QSize size = QLabel::sizeHint();
    const int whole = fontMetrics().horizontalAdvance(ElidedLabel::text(this)) + 2 * margin()
                      + 2 * frameWidth() + qMax(0, indent());
    size.setWidth(qMax(size.width(), whole));
    return size;
}

QSize ElidingLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    size.setWidth(0);
    return size;
}
