#include "finish.h"
#include "stores/preferencestore.h"
#include "stores/serialqueue.h"
#include "stores/settingspreferencestore.h"
#include "stores/storeerror.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace jel;

namespace {

template <typename T>
test::Outcome<T> run(QCoro::Task<T> task) {
    return test::finish(std::move(task));
}

} // namespace

// The preference store on a real settings file, as a later run reads it back.
class TestStores : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valuesReadBackInALaterRun() {
        QTemporaryDir dir;
        const QString path = dir.filePath("prefs.conf");
        const QString progress = QStringLiteral(
            "{\"a b\":{\"seconds\":5,\"duration\":0,\"watched\":\"2026-12-01T10:00:00.000\"}, "
            "\"é\":1}");
        {
            SettingsPreferenceStore store(path);
            QVERIFY(run(store.write("activeIndex", 3)).error.isEmpty());
            QVERIFY(run(store.write("tvMode", true)).error.isEmpty());
            QVERIFY(run(store.write("favorites", QStringList{"x, y", "@z"})).error.isEmpty());
            QVERIFY(run(store.write("one", QStringList{"only"})).error.isEmpty());
            QVERIFY(run(store.write("none", QStringList{})).error.isEmpty());
            QVERIFY(run(store.write("appearance", QStringList{"dark", "image", "", "0.8"}))
                        .error.isEmpty());
            QVERIFY(run(store.write("progress", progress)).error.isEmpty());
        }
        // A fresh file object, so nothing comes from memory: text files keep no types.
        const QString copy = dir.filePath("copy.conf");
        QVERIFY(QFile::copy(path, copy));
        SettingsPreferenceStore store(copy);
        QCOMPARE(run(readInteger(store, "activeIndex")).value, std::optional<qint64>(3));
        QCOMPARE(run(readBoolean(store, "tvMode")).value, std::optional<bool>(true));
        QCOMPARE(run(readTexts(store, "favorites")).value,
                 std::optional(QStringList{"x, y", "@z"}));
        QCOMPARE(run(readTexts(store, "one")).value, std::optional(QStringList{"only"}));
        QCOMPARE(run(readTexts(store, "none")).value, std::optional(QStringList{}));
        QCOMPARE(run(readTexts(store, "appearance")).value,
                 std::optional(QStringList{"dark", "image", "", "0.8"}));
        QCOMPARE(run(readText(store, "progress")).value, std::optional(progress));
        QCOMPARE(run(readInteger(store, "never")).value, std::nullopt);
        QCOMPARE(run(readTexts(store, "never")).value, std::nullopt);
    }

    void wrongTypesFail() {
        QTemporaryDir dir;
        QFile file(dir.filePath("prefs.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\nactiveIndex=two\ntvMode=yes\nlist=a, b\n");
        file.close();
        SettingsPreferenceStore store(file.fileName());
        QVERIFY(run(readInteger(store, "activeIndex")).otherError);
        QVERIFY(run(readBoolean(store, "tvMode")).otherError);
        QVERIFY(run(readText(store, "list")).otherError);
    }

    // Each write is judged by its own outcome: one that fails is reported, and once the folder
    // can be written again (a full disk freed, say) the next succeeds and keeps only its value.
    void failedWritesAreReportedEachOnItsOwn() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The store's folder would have to be inside a file.
        const QString path = dir.filePath("file/prefs.conf");
        SettingsPreferenceStore store(path);
        QVERIFY(run(store.write("tvMode", true)).otherError);
        QVERIFY(run(store.write("activeIndex", 2)).otherError);

        QVERIFY(blocker.remove());
        QVERIFY(QDir(dir.path()).mkdir("file"));
        QVERIFY(run(store.write("activeIndex", 1)).error.isEmpty());
        QVERIFY(run(store.write("favorites", QStringList{"a"})).error.isEmpty());
        // Read from a copy, so nothing comes from memory.
        QVERIFY(QFile::copy(path, dir.filePath("copy.conf")));
        SettingsPreferenceStore later(dir.filePath("copy.conf"));
        QCOMPARE(run(readInteger(later, "activeIndex")).value, std::optional<qint64>(1));
        QCOMPARE(run(readBoolean(later, "tvMode")).value, std::nullopt);
    }

    // The settings file's writes end at once, without waiting for the event loop; queued
    // behind a step that waits, and behind each other, they still run one at a time in order.
    void theQueueOrdersStepsThatEndAtOnce() {
        QTemporaryDir dir;
        SettingsPreferenceStore store(dir.filePath("prefs.conf"));
        SerialQueue queue;
        QStringList log;
        const auto write = [&](int value) {
            return [&, value]() -> QCoro::Task<> {
                log.append(QStringLiteral("start %1").arg(value));
                co_await store.write("value", value);
                log.append(QStringLiteral("end %1").arg(value));
            };
        };
        const auto slow = [&]() -> QCoro::Task<> {
            log.append(QStringLiteral("start slow"));
            QTimer timer;
            timer.start(20);
            co_await timer;
            log.append(QStringLiteral("end slow"));
        };
        const auto failing = []() -> QCoro::Task<> {
            throw StoreError("refused at once");
            co_return;
        };
        auto first = queue.run<void>(write(1));
        auto second = queue.run<void>(slow);
        auto third = queue.run<void>(write(2));
        auto fourth = queue.run<void>(failing);
        auto fifth = queue.run<void>(write(3));
        QVERIFY(run(std::move(fifth)).error.isEmpty());
        QVERIFY(run(std::move(fourth)).otherError); // its failure is its caller's alone
        for (auto *task : {&first, &second, &third})
            QVERIFY(run(std::move(*task)).error.isEmpty());
        QCOMPARE(log, (QStringList{"start 1", "end 1", "start slow", "end slow", "start 2", "end 2",
                                   "start 3", "end 3"}));
        QCOMPARE(run(readInteger(store, "value")).value, std::optional<qint64>(3));
    }
};

QTEST_GUILESS_MAIN(TestStores)
#include "tst_stores.moc"
