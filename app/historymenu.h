#pragma once

#include "service/snapshotreading.h"

#include <QObject>
#include <QPoint>
#include <QMenu>
#include <QPointer>

class QModelIndex;
class QTableView;

// The history table's context menu, from the mouse or the keyboard's menu key: saving the history
// to a file, writing the note of the row it was opened on, and copying that row's transaction id or
// amount, as the table shows them.
class HistoryMenu : public QObject
{
    Q_OBJECT

public:
    explicit HistoryMenu(QTableView *view);

    // The menu shown now, null when there is none.
    QMenu *menu() const { return m_menu; }

signals:
    void saveRequested();
    // The row as it was when the menu opened: a refresh may have replaced the table since.
    void editNoteRequested(const HistoryRow &row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void popup(const QModelIndex &row, const QPoint &globalPosition);

    QTableView *m_view;
    QPointer<QMenu> m_menu;
};
