#include "app/historymenu.h"

#include "app/historymodel.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTableView>

HistoryMenu::HistoryMenu(QTableView *view)
    : QObject(view)
    , m_view(view)
{
    // The mouse's menu event comes to the viewport, the keyboard's to the view, which has the focus.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

bool HistoryMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    auto *request = static_cast<QContextMenuEvent *>(event);
    QWidget *viewport = m_view->viewport();
    if (request->reason() == QContextMenuEvent::Mouse) {
        const QPoint at = watched == viewport ? request->pos() : viewport->mapFrom(m_view, request->pos());
        popup(m_view->indexAt(at), request->globalPos());
        return true;
    }
    // From the keyboard: at the selected row, where the user is looking, not where the mouse is.
    const QModelIndex current = m_view->currentIndex();
    const QRect cell = current.isValid() ? m_view->visualRect(current) : QRect();
    const QPoint at = cell.isValid() ? QPoint(viewport->rect().center().x(), cell.bottom()) : QPoint(0, 0);
    popup(current, viewport->mapToGlobal(at));
    return true;
}

void HistoryMenu::popup(const QModelIndex &row, const QPoint &globalPosition)
{
    if (m_menu)
        m_menu->close();
    // Taken now: a refresh may replace the model while the menu is open.
    const HistoryRow entry = historyRow(row);
    const QString txId = entry.hash;
    // The amount itself even while the figures are hidden: copying it is the user's own act.
    const QString amount = entry.amount;

    m_menu = new QMenu(m_view);
    m_menu->setObjectName(QStringLiteral("historyMenu"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);

    QAction *save = m_menu->addAction(tr("Сохранить историю в файл CSV…"));
    save->setObjectName(QStringLiteral("saveHistoryAction"));
    // Queued: the save dialog is opened once the menu has gone.
    connect(save, &QAction::triggered, this, &HistoryMenu::saveRequested, Qt::QueuedConnection);

    QAction *copyId = m_menu->addAction(tr("Копировать ID транзакции"));
    copyId->setObjectName(QStringLiteral("copyTxIdAction"));
    copyId->setEnabled(!txId.isEmpty());
    connect(copyId, &QAction::triggered, this, [txId] { QGuiApplication::clipboard()->setText(txId); });

    QAction *copyAmount = m_menu->addAction(tr("Копировать сумму"));
    copyAmount->setObjectName(QStringLiteral("copyAmountAction"));
    copyAmount->setEnabled(!amount.isEmpty());
    connect(copyAmount, &QAction::triggered, this,
            [amount] { QGuiApplication::clipboard()->setText(amount); });

    QAction *editNote = m_menu->addAction(tr("Изменить заметку…"));
    editNote->setObjectName(QStringLiteral("editNoteAction"));
    editNote->setEnabled(row.isValid());
    // Queued as well: the details page opens once the menu has gone.
    connect(editNote, &QAction::triggered, this, [this, entry] {
        QMetaObject::invokeMethod(this, [this, entry] { emit editNoteRequested(entry); }, Qt::QueuedConnection);
    });

    if (row.isValid())
        m_view->selectRow(row.row());
    m_menu->popup(globalPosition);
}
