#pragma once

#include <QByteArray>
#include <QList>

namespace jel::test {

// Short clips made with ffmpeg for the playback tests, written once per test run into a
// temporary folder and reused. An empty array means ffmpeg failed (its error is logged).
struct TestMedia {
    enum class Container {
        Mp4,      // index first, so it plays progressively over HTTP as served VOD does
        Matroska, // libavformat, and so libmpv, reads no per-track titles from MP4
    };

    // Exactly `seconds` long: 160x90 colour bars at 5 fps; two audio tracks, "eng" titled
    // "English" (a 440 Hz tone) and "fra" without a title (660 Hz); and a subtitle track,
    // "eng" titled "English CC", with cues at 1-4 s and 5-8 s.
    static QByteArray movie(int seconds = 60, Container container = Container::Mp4);
    // MPEG-TS as a live channel sends it: 160x90 moving test pattern and one audio track.
    static QByteArray channel(int seconds = 10);
    // A radio station's stream: AAC sound alone, in ADTS.
    static QByteArray radio(int seconds = 10);
    // MPEG-2 in MPEG-TS as broadcast, 320x180, no sound: 25 frames a second, each of two
    // fields taken 1/50 s apart and flagged interlaced, top field first; or progressive.
    static QByteArray broadcast(bool interlaced, int seconds = 4);
    // The channel cut into `count` one-second MPEG-TS segments, as HLS serves it.
    static QList<QByteArray> segments(int count);
};

// True when ffmpeg and ffprobe are on PATH; tests QSKIP otherwise (scripts/setup installs
// them).
bool haveFfmpeg();

} // namespace jel::test
