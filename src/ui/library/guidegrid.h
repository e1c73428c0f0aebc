#pragma once

#include "guidecursor.h"
#include "librarybrowser.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace jel {

class GuideMerge;

// The programme guide as a grid of the browser's live channels: rows are the channels shown,
// time runs across at one scale, and the keyboard moves a focus over the programmes (and the
// gaps between them). The view asks only for the blocks and marks of what it shows.
class GuideGrid : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(jel::LibraryBrowser *browser READ browser WRITE setBrowser NOTIFY changed)
    Q_PROPERTY(bool twentyFourHour READ twentyFourHour WRITE setTwentyFourHour NOTIFY changed)
    Q_PROPERTY(int pageRows READ pageRows WRITE setPageRows NOTIFY changed)
    Q_PROPERTY(qreal timelineWidth READ timelineWidth NOTIFY changed)
    // Whether any channel shown has a number, so the channel column keeps room for them.
    Q_PROPERTY(bool numbered READ numbered NOTIFY changed)
    Q_PROPERTY(qreal nowX READ nowX NOTIFY clockChanged)
    Q_PROPERTY(qreal spanLanes READ spanLanes CONSTANT)
    // Changes whenever the blocks may have: another list or guide, or the minute's tick.
    Q_PROPERTY(int revision READ revision NOTIFY clockChanged)
    Q_PROPERTY(int focusRow READ focusRow NOTIFY focusChanged)
    Q_PROPERTY(qreal focusX READ focusX NOTIFY focusChanged)
    Q_PROPERTY(qreal focusWidth READ focusWidth NOTIFY focusChanged)
    Q_PROPERTY(QString focusTitle READ focusTitle NOTIFY focusChanged)
    Q_PROPERTY(QString focusChannel READ focusChannel NOTIFY focusChanged)
    Q_PROPERTY(QString focusWhen READ focusWhen NOTIFY focusChanged)
    Q_PROPERTY(QString focusDetails READ focusDetails NOTIFY focusChanged)
    Q_PROPERTY(QString focusDescription READ focusDescription NOTIFY focusChanged)
    Q_PROPERTY(QString focusName READ focusName NOTIFY focusChanged)
    Q_PROPERTY(QString dayLabel READ dayLabel NOTIFY focusChanged)

public:
    explicit GuideGrid(QObject *parent = nullptr);
    ~GuideGrid() override;

    [[nodiscard]] LibraryBrowser *browser() const { return m_browser; }
    void setBrowser(LibraryBrowser *browser);
    [[nodiscard]] bool twentyFourHour() const { return m_twentyFourHour; }
    void setTwentyFourHour(bool value);
    // How many rows a page (Page Up and Page Down) moves.
    [[nodiscard]] int pageRows() const { return m_pageRows; }
    void setPageRows(int rows);

    [[nodiscard]] qreal timelineWidth() const { return m_timeline.width(); }
    [[nodiscard]] bool numbered() const { return m_numbered; }
    [[nodiscard]] qreal nowX() const;
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] int focusRow() const { return m_cursor ? m_cursor->row() : -1; }
    [[nodiscard]] qreal focusX() const;
    [[nodiscard]] qreal focusWidth() const;
    // The focused programme: its title ("No programme information" for a channel without any,
    // "" for a gap), its channel, when it is on ("Today, 20:00 to 21:00 · 1 h"), and all of it
    // in one line for a screen reader.
    [[nodiscard]] QString focusTitle() const;
    [[nodiscard]] QString focusChannel() const;
    [[nodiscard]] QString focusWhen() const;
    [[nodiscard]] QString focusName() const;
    // Its category, episode ("S1 E5") and sub-title, each once ("News · S1 E5 · The final"),
    // and its description.
    [[nodiscard]] QString focusDetails() const;
    [[nodiscard]] QString focusDescription() const;
    // The day of the focused time: "Today", "Tomorrow", "Yesterday", else weekday and date.
    [[nodiscard]] QString dayLabel() const;

    // The blocks of `row` that show between `fromX` and `toX`: each has "x", "width",
    // "title", "times", "past", "replay" (past, and kept by the channel's archive), "now" (on
    // now), "progress" (0 to 1 while on now) and "programme" (false for gaps and channels
    // without programmes).
    Q_INVOKABLE QVariantList blocks(int row, qreal fromX, qreal toX) const;
    // The ruler's half-hour marks between `fromX` and `toX`: each has "x" and "label".
    Q_INVOKABLE QVariantList marks(qreal fromX, qreal toX) const;
    // Moves the focus for a key (the arrows, Page Up and Down, Home, "[" and "]"); false for
    // other keys and where the focus cannot go.
    Q_INVOKABLE bool press(int key);
    // Where time scrolls to, from `scrollX`, to show the focused block in a lane `laneWidth`
    // px wide.
    Q_INVOKABLE qreal revealFocus(qreal scrollX, qreal laneWidth) const {
        return m_timeline.revealed(scrollX, laneWidth, focusX(), focusX() + focusWidth());
    }
    // Where the span of blocks the rows ask for starts, and how many lanes it is wide.
    [[nodiscard]] qreal spanLanes() const { return GuideTimeline::spanLanes; }
    Q_INVOKABLE qreal keptSpan(qreal spanStart, qreal scrollX, qreal laneWidth) const {
        return GuideTimeline::keptSpan(spanStart, scrollX, laneWidth);
    }
    // Focuses the block of `row` at `x` (a click).
    Q_INVOKABLE void focusAt(int row, qreal x);
    // OK on the focused block: the programme on now plays its channel; a past one plays from
    // the channel's archive, or is a notice when the archive does not keep it; a future one
    // keeps its information shown.
    Q_INVOKABLE void activate();

Q_SIGNALS:
    void changed();
    void focusChanged();
    void clockChanged();

private:
    [[nodiscard]] const QList<Programme> *programmesOf(int row) const;
    [[nodiscard]] const Programme *focused() const;
    [[nodiscard]] qint64 now() const;
    [[nodiscard]] QString times(qint64 start, qint64 stop) const;
    [[nodiscard]] QString day(qint64 time) const;
    // Starts over for a new list or guide, keeping the channel and time focused.
    void rebuild();

    QPointer<LibraryBrowser> m_browser;
    std::shared_ptr<const GuideMerge> m_guide;
    GuideTimeline m_timeline{0, 86400};
    std::optional<GuideCursor> m_cursor;
    bool m_twentyFourHour;
    int m_pageRows = 8;
    int m_revision = 0;
    bool m_numbered = false;
};

} // namespace jel
