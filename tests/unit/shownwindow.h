#pragma once

#include "finish.h"
#include "memorystores.h"
#include "models/mediaitem.h"
#include "models/stableid.h"
#include "ui/root/jelroot.h"

#include <QCoroTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The player's whole window over a root with stores in memory, for the tests that use the
// interface as a user does.
namespace jel::test {

// A host that answers "isTv" after a moment, or fails.
class FakeDevice final : public DeviceChannel {
public:
    enum Answer { yes, no, failure };
    FakeDevice(Answer answer, int *asked, int *answered)
        : m_answer(answer)
        , m_asked(asked)
        , m_answered(answered) {}
    QCoro::Task<bool> isTv() override {
        ++*m_asked;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(20);
        co_await timer;
        ++*m_answered;
        if (m_answer == failure) throw std::runtime_error("no handler");
        co_return m_answer == yes;
    }

private:
    Answer m_answer;
    int *m_asked;
    int *m_answered;
};

// Waits for `showing` to end, then says so.
template <typename Result>
QCoro::Task<> markEnd(QCoro::Task<Result> showing, bool *ended) {
    co_await std::move(showing);
    *ended = true;
}

inline MediaItem entry(const char *name, ContentKind kind,
                       std::optional<QByteArrayView> seriesId = {}) {
    MediaItem::Fields fields;
    fields.id = *digestFromHex(stableId(QString::fromUtf8(name)));
    fields.name = name;
    fields.url = "http://127.0.0.1:9/title.mp4"; // never fetched: nothing draws offscreen
    fields.kind = kind;
    fields.seriesId = seriesId;
    return MediaItem(fields);
}

struct Host {
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    QTemporaryDir support;
    int asked = 0;
    int answered = 0;

    std::unique_ptr<JelRoot> root(FakeDevice::Answer answer) {
        return std::make_unique<JelRoot>(
            AppState::Stores{secrets, preferences, [this] { return support.path(); }},
            std::make_unique<FakeDevice>(answer, &asked, &answered));
    }
};

// The player's window over a root of `host`, started, with its page stack.
struct Shown {
    std::unique_ptr<JelRoot> root;
    QQmlApplicationEngine engine; // goes before the root
    QQuickWindow *window = nullptr;
    QQuickItem *pages = nullptr;

    explicit Shown(Host &host)
        : root(host.root(FakeDevice::no)) {
        window = showInterface(engine, *root);
        if (!window) return;
        // The window has gone through its first frame before the stores answer, as in the
        // player, where they take a moment.
        QTest::qWait(50);
        test::finish(root->start());
        pages = window->findChild<QQuickItem *>("pages");
    }

    [[nodiscard]] int depth() const { return pages->property("depth").toInt(); }
    [[nodiscard]] QQuickItem *top() const {
        return pages->property("currentItem").value<QQuickItem *>();
    }
};

} // namespace jel::test
