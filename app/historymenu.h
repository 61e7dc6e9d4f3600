#pragma once

#include <QObject>
#include <QPoint>
#include <QMenu>
#include <QPointer>

class QModelIndex;
class QTableView;

// The history table's context menu, from the mouse or the keyboard's menu key: saving the whole
// history to a file, and copying the transaction id or the amount of the row it was opened on, as
// the table shows them.
class HistoryMenu : public QObject
{
    Q_OBJECT

public:
    explicit HistoryMenu(QTableView *view);

    // The menu shown now, null when there is none.
    QMenu *menu() const { return m_menu; }

signals:
    void saveRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void popup(const QModelIndex &row, const QPoint &globalPosition);

    QTableView *m_view;
    QPointer<QMenu> m_menu;
};
