#pragma once

#include "appearance/appearancecontroller.h"
#include "platform/portalfilechooser.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

namespace jel {

// The answer of the open-file dialog, awaited by the operation that asked for it; "" when
// cancelled. Giving it resumes the operation at once.
class FileAnswer {
public:
    // What `co_await` takes; it may be copied, the answer is shared.
    struct Awaiter {
        std::shared_ptr<FileAnswer> answer;
        [[nodiscard]] bool await_ready() const noexcept { return answer->m_value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiting) noexcept {
            answer->m_waiting = waiting;
        }
        QString await_resume() const { return answer->m_value.value_or(QString()); }
    };

    void give(const QString &value);

private:
    std::optional<QString> m_value;
    std::coroutine_handle<> m_waiting;
};

// The rules of the appearance page: each choice runs as one operation of the appearance
// controller while the page is busy (further choices are dropped), failures become one
// notice, and the overlay slider shows the value being dragged until its change has ended.
// An image is chosen with the desktop's own file chooser where there is one; otherwise with
// the page's own, which belongs to its QML: the page asks for it with `fileRequested` and
// hears the answer through `answerFile`.
class AppearancePage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        jel::AppearanceController *controller READ controller WRITE setController NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int themeIndex READ themeIndex NOTIFY changed)
    Q_PROPERTY(QString background READ background NOTIFY changed)
    Q_PROPERTY(QString imagePath READ imagePath NOTIFY changed)
    Q_PROPERTY(QUrl imageUrl READ imageUrl NOTIFY changed)
    Q_PROPERTY(QString imageButtonText READ imageButtonText NOTIFY changed)
    Q_PROPERTY(bool overlayShown READ overlayShown NOTIFY changed)
    Q_PROPERTY(double dimValue READ dimValue NOTIFY changed)
    Q_PROPERTY(QString dimLabel READ dimLabel NOTIFY changed)

public:
    static constexpr double dimFrom = 0.25;
    static constexpr double dimTo = 0.9;
    static constexpr double dimStep = 0.05;

    // Shows the desktop's file chooser and waits for its answer.
    using DesktopChooser = std::function<QCoro::Task<FileChoice>(FileRequest)>;

    explicit AppearancePage(QObject *parent = nullptr);
    // An open-file dialog still waited for counts as cancelled.
    ~AppearancePage() override;

    [[nodiscard]] AppearanceController *controller() const { return m_controller; }
    void setController(AppearanceController *controller);

    [[nodiscard]] bool busy() const { return m_busy; }
    // The segment of the stored theme: Light, Dark, System.
    [[nodiscard]] int themeIndex() const;
    [[nodiscard]] QString background() const;
    [[nodiscard]] QString imagePath() const;
    [[nodiscard]] QUrl imageUrl() const;
    [[nodiscard]] QString imageButtonText() const;
    // The overlay's settings are shown only for the image background.
    [[nodiscard]] bool overlayShown() const;
    // The slider's value: the one being dragged, else the stored one.
    [[nodiscard]] double dimValue() const;
    [[nodiscard]] QString dimLabel() const;
    [[nodiscard]] std::optional<double> dimPreview() const { return m_dimPreview; }
    // What the file chooser is asked for an image.
    [[nodiscard]] static FileRequest imageRequest();
    // The desktop portal's chooser unless told otherwise.
    void setDesktopChooser(DesktopChooser chooser) { m_desktopChooser = std::move(chooser); }

    // Light (0), Dark (1) or System (2); the selected one again changes nothing.
    Q_INVOKABLE void chooseTheme(int index);
    // A background card: "plain", "gradient" or "image". The image card without an image
    // asks for one.
    Q_INVOKABLE void chooseBackground(const QString &style);
    // Asks for an image file, with the desktop's chooser or else the page's own, and uses it.
    Q_INVOKABLE void chooseImage();
    Q_INVOKABLE void removeImage();
    // The slider moves: shown at once, saved only on release.
    Q_INVOKABLE void dragDim(double value);
    Q_INVOKABLE void releaseDim(double value);
    // The page's own file chooser closed with `path`, or "" when cancelled.
    Q_INVOKABLE void answerFile(const QString &path);

Q_SIGNALS:
    void changed();
    void fileRequested();
    void noticeRequested(const QString &text);

private:
    // Runs one operation for the page; asynchronous, never fails to its caller.
    void change(std::function<QCoro::Task<>()> action);
    static QCoro::Task<> run(QPointer<AppearancePage> page, std::function<QCoro::Task<>()> action);

    QPointer<AppearanceController> m_controller;
    bool m_busy = false;
    bool m_closing = false;
    std::shared_ptr<FileAnswer> m_fileAnswer;
    DesktopChooser m_desktopChooser;
    std::optional<double> m_dimPreview;
};

} // namespace jel
