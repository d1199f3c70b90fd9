#pragma once

#include "widgets/gridexport.h"

#include <QHeaderView>
#include <QWidget>

#include <functional>

class QStandardItemModel;
class QTableView;

namespace kestrel {

// The column header of a banded grid: a row of band captions above the column captions.
class BandHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit BandHeaderView(QWidget *parent = nullptr);
    void setBands(const QList<GridBand> &bands);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int bandHeight() const;
    QList<GridBand> m_bands;
};

// A read-only grid with bands over its columns, a footer row under it that follows the column
// widths and the horizontal scrolling, and cells of equal neighbouring rows merged in chosen
// columns (re-applied after every refill). Row colours come from the model's BackgroundRole.
class BandedGrid : public QWidget
{
    Q_OBJECT

public:
    explicit BandedGrid(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model);
    // Hidden bands hide their columns; columns outside every band stay hidden.
    void setBands(const QList<GridBand> &bands);
    const QList<GridBand> &bands() const { return m_bands; }
    void setMergedColumns(const QList<int> &columns) { m_merged = columns; }
    // The footer text of a column; called after every refill and change.
    void setFooter(std::function<QString(int column)> footer) { m_footerText = std::move(footer); }
    QString footerText(int column) const;

    QTableView *view() const { return m_view; }
    BandHeaderView *header() const { return m_header; }
    bool exportToXlsx(const QList<int> &numberColumns, const QString &fileName,
                      QString *error = nullptr) const;
    void refresh();

private:
    void applySpans();
    void refreshFooter();

    QTableView *m_view;
    BandHeaderView *m_header;
    QTableView *m_footer;
    QStandardItemModel *m_footerModel;
    QList<GridBand> m_bands;
    QList<int> m_merged;
    std::function<QString(int)> m_footerText;
};

} // namespace kestrel
