#pragma once

#include "print/report/frame.h"
#include "print/report/reportcomponent.h"

#include <QRectF>
#include <QVariant>

#include <array>

namespace kestrel::report {

class Band;
class PreparedPage;
class PrintContext;
class TextLayout;

// The events an object can name a hook for, in the order the engine raises them for each print.
enum class ObjectEvent { BeforePrint, AfterData, AfterPrint };

// An object on a band, placed in millimetres from the band's top-left corner. It may reach below the
// band's height: it is still drawn at its own offset and does not make the band taller.
class ReportObject : public ReportComponent
{
public:
    ~ReportObject() override;

    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF &bounds) { m_bounds = bounds; }
    Band *band() const { return m_band; }

    QVariant tag() const { return m_tag; }
    void setTag(const QVariant &tag) { m_tag = tag; }

    // Name of the report hook run at an event (see Report::addHandler); empty for none.
    QString eventHandler(ObjectEvent event) const { return m_events[std::size_t(event)]; }
    void setEventHandler(ObjectEvent event, const QString &handler)
    {
        m_events[std::size_t(event)] = handler;
    }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // Engine side: take the current record's data, then put primitives on a page with the band's
    // top-left corner at origin (mm).
    virtual void loadData(const PrintContext &context);
    virtual void emitTo(PreparedPage &page, QPointF origin, TextLayout &layout,
                        const PrintContext &context) const = 0;
    // Hooks change objects while a report is prepared; the engine keeps the built state apart.
    virtual void saveState();
    virtual void restoreState();

protected:
    explicit ReportObject(const QRectF &bounds);

private:
    friend class Band;
    Band *m_band = nullptr; // the owning band
    QRectF m_bounds;
    QVariant m_tag;
    std::array<QString, 3> m_events;
    bool m_visible = true;
    bool m_savedVisible = true;
};

} // namespace kestrel::report
