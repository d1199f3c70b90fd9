#pragma once

#include <QDeadlineTimer>
#include <QString>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace kestrel::gateway {

// Only a few identical writing requests of different sessions run at once in this gateway; the
// others wait their turn in the order they came. They are the draws of one counter (every shop
// sends the same text for a day's counter): queued in the engine, every commit would wake all of
// them for all but one to fail with an update conflict and run again, and the unlucky ones would
// lose that race for seconds.
class WriteLanes
{
public:
    // `width`: identical requests that may run at once.
    explicit WriteLanes(int width);
    ~WriteLanes();
    WriteLanes(const WriteLanes &) = delete;
    WriteLanes &operator=(const WriteLanes &) = delete;

    // The right to run one request; the longest waiting one with the same text runs once it goes.
    class Turn
    {
    public:
        Turn() = default;
        Turn(Turn &&other) noexcept;
        Turn &operator=(Turn &&other) noexcept;
        ~Turn();
        bool isHeld() const { return m_lanes != nullptr; }

    private:
        friend class WriteLanes;
        Turn(WriteLanes *lanes, QString text)
            : m_lanes(lanes)
            , m_text(std::move(text))
        {}
        void giveBack();

        WriteLanes *m_lanes = nullptr;
        QString m_text;
    };

    // Waits for a turn of `text` until `deadline`; a turn that is not held when the wait ran out.
    Turn wait(const QString &text, QDeadlineTimer deadline);

    // Texts with a turn held or waited for (lanes are dropped once nobody holds or waits for them).
    qsizetype laneCount() const;
    // Requests waiting for a turn of `text`.
    qsizetype waitingFor(const QString &text) const;

private:
    struct Lane;
    void giveBack(const QString &text);

    const int m_width;
    mutable std::mutex m_mutex;
    std::unordered_map<QString, std::unique_ptr<Lane>> m_lanes;
};

} // namespace kestrel::gateway
