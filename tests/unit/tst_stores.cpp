#include "finish.h"
#include "stores/preferencestore.h"
#include "stores/settingspreferencestore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

    void failedWritesAreReported() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The store's folder would have to be inside a file.
        SettingsPreferenceStore store(dir.filePath("file/prefs.conf"));
        const auto outcome = run(store.write("tvMode", true));
        QVERIFY(outcome.otherError);
    }
};

QTEST_GUILESS_MAIN(TestStores)
#include "tst_stores.moc"
