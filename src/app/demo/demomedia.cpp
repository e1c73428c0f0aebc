/*
 * Makes the demo's clips and pictures with ffmpeg and says where each is kept. prepareMedia turns
 * the catalogue into a list of jobs, drops those whose output exists, and runs the rest in
 * parallel, each as an ffmpeg process of its own. Jobs share nothing but the list of failures, so
 * each must have its own output name. The path functions at the end serve both the making and the
 * finding of a file, which keeps the two in step.
 */
#include "demomedia.h"

#include "democatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QtConcurrent/QtConcurrentMap>
#include <atomic>
#include <cstdio>

namespace jel::demo {

namespace {

// One file to make: the ffmpeg arguments before the output, and its format.
struct Job {
    QString output;
    QStringList arguments;
    // Named for ffmpeg outright, because the output is written under a name ending in .part, which
    // tells it nothing.
    QString format;
    QString cues; // subtitles to write first, as SRT, beside the output
};

// Text for ffmpeg's drawtext, whose own syntax treats these characters specially.
QString drawable(QString text) {
    // The backslash comes first; later in the list it would double the backslashes put before the
    // other characters. "A: B" becomes "A\: B".
    for (const QString &special : {QStringLiteral("\\"), QStringLiteral(":"), QStringLiteral("'"),
                                   QStringLiteral("%"), QStringLiteral(",")})
        text.replace(special, u'\\' + special);
    return text;
}

QString text(const QString &words, int size, const QString &x, const QString &y) {
    // The last three values go in with one call, so a %1 or %2 within the words is not taken for a
    // place to fill.
    return QStringLiteral("drawtext=font=Inter:fontcolor=white:fontsize=%1:x=%2:y=%3:text='%4'")
        .arg(size)
        .arg(x, y, drawable(words));
}

// Two colours that drift; drawn at a quarter of `width` x `height` and scaled up, which looks
// the same and costs a sixteenth.
QString gradient(const QString &from, const QString &to, int width, int height) {
    // A clip of 640 x 360 is drawn at 160 x 90, a poster of 400 x 600 at 100 x 150.
    return QStringLiteral("gradients=s=%1x%2:r=25:c0=%3:c1=%4:speed=0.02,scale=%5:%6")
        .arg(width / 4)
        .arg(height / 4)
        .arg(from, to)
        .arg(width)
        .arg(height);
}

// An input of its own for ffmpeg, so each call moves the numbers of later inputs up by one. It has
// no end; -t in clip() sets the length.
QStringList tone(int frequency) {
    return {"-f", "lavfi", "-i",
            QStringLiteral("sine=frequency=%1:sample_rate=48000").arg(frequency)};
}

// At the gradient's 25 frames a second, -g 25 puts a keyframe at least every second, which keeps
// seeking and joining a stream quick.
const QStringList video = {"-c:v", "libx264",  "-preset", "ultrafast", "-crf", "28",   "-g",
                           "25",   "-pix_fmt", "yuv420p", "-c:a",      "aac",  "-b:a", "64k"};

// A still picture of `size` in two colours with `title` on it.
Job picture(const QString &output, int width, int height, const QString &from, const QString &to,
            const QString &title, int fontSize) {
    const QString filter =
        gradient(from, to, width, height) + u',' +
        text(title, fontSize, QStringLiteral("(w-tw)/2"), QStringLiteral("(h-th)/2"));
    return {output, {"-f", "lavfi", "-i", filter, "-frames:v", "1"}, QStringLiteral("image2"), {}};
}

// A clip of `seconds` with its title, a running clock, and one tone per language.
Job clip(const QString &output, int seconds, const QString &from, const QString &to,
         const QString &title, bool languages) {
    // The clock's text does not go through drawable(), which would escape the % that makes
    // drawtext expand it to the running time.
    const QString filter =
        gradient(from, to, 640, 360) + u',' +
        text(title, 40, QStringLiteral("40"), QStringLiteral("36")) + u',' +
        QStringLiteral("drawtext=font=Inter:fontcolor=white:fontsize=72:x=(w-tw)/2:y=(h-th)/2:"
                       "box=1:boxcolor=black@0.35:boxborderw=16:text='%{pts\\:hms}'");
    QStringList arguments{"-f", "lavfi", "-i", filter};
    arguments += tone(440);
    // Live channels end here, with one tone, no subtitles and MPEG-TS as the format.
    if (!languages) {
        arguments += {"-t", QString::number(seconds)};
        return {output, arguments + video, QStringLiteral("mpegts"), {}};
    }
    arguments += tone(660);
    // make() writes the cues to this same name before it starts ffmpeg; the two have to agree.
    arguments += {"-i", output + QStringLiteral(".srt")};
    // Inputs count from 0 in the order added: picture, 440 Hz tone, 660 Hz tone, subtitles.
    // Without the maps ffmpeg would keep just one of the two tones.
    arguments += {"-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s"};
    arguments += {"-t", QString::number(seconds)};
    arguments += {"-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=English"};
    arguments += {"-metadata:s:a:1", "language=fra", "-metadata:s:a:1", "title=Français"};
    arguments += {"-metadata:s:s:0", "language=eng", "-metadata:s:s:0", "title=English"};
    // The index goes first, so the clip plays and seeks while it downloads.
    arguments += video + QStringList{"-c:s", "srt", "-reserve_index_space",
                                     QString::number(4096 + 64 * seconds)};
    // Minutes and seconds only, for times under an hour: 75 gives "00:01:15,000".
    const auto time = [](int s) {
        return QStringLiteral("00:%1:%2,000")
            .arg(s / 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    };
    QString cues;
    // Four seconds of text every ten, while the cue ends before the clip does. A clip of 30
    // seconds gets cues at 2, 12 and 22; one of 60 gets six.
    for (int at = 2, n = 1; at + 4 < seconds; at += 10, ++n)
        cues += QStringLiteral("%1\n%2 --> %3\n%4, line %1.\n\n")
                    .arg(n)
                    .arg(time(at), time(at + 4), title);
    return {output, arguments, QStringLiteral("matroska"), cues};
}

QList<Job> jobs(const QString &folder) {
    const Catalogue &c = catalogue();
    QList<Job> list;
    for (const Channel &channel : c.channels) {
        list.append(clip(channelClip(folder, channel.id), channelSeconds, channel.from, channel.to,
                         channel.name, false));
        // "Harbour News 24" shows as "HN24".
        QString initials;
        for (const QString &word : channel.name.split(u' ', Qt::SkipEmptyParts))
            initials += word.front().isDigit() ? word : word.front();
        // Longer initials get smaller type to fit the square: "JL" is drawn at 96, "AS2" at 200 /
        // 3 + 16 = 82 and "HN24" at 66.
        list.append(picture(artwork(folder, QStringLiteral("channel-%1").arg(channel.id)), 256, 256,
                            channel.from, channel.to, initials,
                            initials.size() > 2 ? 200 / int(initials.size()) + 16 : 96));
    }
    for (const Movie &movie : c.movies) {
        list.append(clip(movieClip(folder, movie.id), movieSeconds, movie.from, movie.to,
                         movie.name, true));
        list.append(picture(artwork(folder, QStringLiteral("movie-%1").arg(movie.id)), 400, 600,
                            movie.from, movie.to, movie.name, 34));
    }
    for (const Series &series : c.series) {
        for (const Episode &episode : series.episodes)
            list.append(clip(episodeClip(folder, episode.id), episodeSeconds, series.from,
                             series.to,
                             QStringLiteral("S%1 E%2 · %3")
                                 .arg(episode.season)
                                 .arg(episode.number)
                                 .arg(episode.title),
                             true));
        list.append(picture(artwork(folder, QStringLiteral("series-%1").arg(series.id)), 400, 600,
                            series.from, series.to, series.name, 28));
    }
    return list;
}

// Makes the job's file under a temporary name and moves it in place once whole.
QString make(const Job &job) {
    // prepareMedia takes a file that exists as finished, so a run cut short may leave only a .part
    // behind, which -y overwrites next time.
    const QString partial = job.output + QStringLiteral(".part");
    if (!job.cues.isEmpty()) {
        // Closed at the end of this block, so the subtitles are on disk before ffmpeg reads them.
        QFile cues(job.output + QStringLiteral(".srt"));
        if (!cues.open(QIODevice::WriteOnly) || cues.write(job.cues.toUtf8()) < 0)
            return QStringLiteral("cannot write ") + cues.fileName();
    }
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-hide_banner", "-nostdin", "-loglevel", "error", "-y"} +
                     job.arguments + QStringList{"-f", job.format, partial});
    // Waits up to two minutes. The wait also fails if ffmpeg could not be started, and a process
    // still running is killed when `ffmpeg` goes out of scope.
    const bool done = ffmpeg.waitForFinished(120'000) &&
                      ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
    // Removed whether or not ffmpeg succeeded, as a finished clip carries the subtitles inside it.
    QFile::remove(job.output + QStringLiteral(".srt"));
    if (!done) {
        QFile::remove(partial);
        return QStringLiteral("ffmpeg could not make %1: %2")
            .arg(QFileInfo(job.output).fileName(),
                 QString::fromLocal8Bit(ffmpeg.readAllStandardError()).trimmed());
    }
    // QFile::rename does not replace an existing file; the job was queued only because its output
    // was missing.
    if (!QFile::rename(partial, job.output)) return QStringLiteral("cannot write ") + job.output;
    return {};
}

} // namespace

QString prepareMedia(const QString &folder) {
    if (!QDir().mkpath(folder)) return QStringLiteral("cannot create ") + folder;
    QList<Job> missing;
    for (const Job &job : jobs(folder)) {
        // Only the name is looked at, so a new title or colour in the catalogue does not remake a
        // file already there; it has to be deleted first.
        if (!QFileInfo::exists(job.output)) missing.append(job);
    }
    if (missing.isEmpty()) return {};
    std::fprintf(stderr, "Making the demo's media in %s (first start only)…\n",
                 qPrintable(QDir::toNativeSeparators(folder)));
    QStringList failures;
    QMutex guard;
    // Returns once every job has run, so the list and the mutex captured by reference outlive
    // their use.
    QtConcurrent::blockingMap(missing, [&](const Job &job) {
        const QString failure = make(job);
        // Taken after make(), so the lock covers the append alone and the ffmpeg runs stay
        // parallel.
        const QMutexLocker lock(&guard);
        if (!failure.isEmpty()) failures.append(failure);
    });
    // The first failure recorded, or an empty string if there was none.
    return failures.value(0);
}

QString channelClip(const QString &folder, int id) {
    return folder + QStringLiteral("/channel-%1.ts").arg(id);
}

QString movieClip(const QString &folder, int id) {
    return folder + QStringLiteral("/movie-%1.mkv").arg(id);
}

QString episodeClip(const QString &folder, int id) {
    return folder + QStringLiteral("/episode-%1.mkv").arg(id);
}

QString artwork(const QString &folder, const QString &name) {
    return folder + u'/' + name + QStringLiteral(".png");
}

} // namespace jel::demo
