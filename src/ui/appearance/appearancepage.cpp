/*
 * Turns the choices made on the appearance page into calls on its controller, and derives what the
 * page displays from that controller's state. Choices that save something go through change(),
 * which marks the page busy and hands the call to run(), a coroutine that reports a failure, ends
 * the busy state and announces the result. Choosing an image also waits for a dialog inside that
 * coroutine, so the page may be destroyed during the wait; m_closing and the QPointer are checked
 * afterwards for that reason.
 */
#include "appearancepage.h"

#include "appearance/appearancecontroller.h"
#include "models/errors.h"
#include "platform/picturesfolder.h"

#include <QUrl>
#include <cmath>

namespace jel {

namespace {

// The position in this table is the index the page works with, read in themeIndex() and written in
// chooseTheme(), so its order must match the segments: dark is 1.
const ThemePreference themes[] = {ThemePreference::light, ThemePreference::dark,
                                  ThemePreference::system};

} // namespace

AppearancePage::AppearancePage(QObject *parent)
    : QObject(parent) {
    // Closed with the page, which ends the wait for it.
    auto *portal = new PortalFileChooser(this);
    m_desktopChooser = [portal](FileRequest request) {
        return portal->openFile(std::move(request));
    };
}

void FileAnswer::give(const QString &value) {
    // Stored before resuming, because the coroutine reads it at once in await_resume(). The handle
    // is then taken out, so a second call cannot resume the same coroutine again.
    m_value = value;
    if (const std::coroutine_handle<> waiting = std::exchange(m_waiting, {})) waiting.resume();
}

AppearancePage::~AppearancePage() {
    // Set first, because giving the answer resumes chooseImage() inside this destructor, where a
    // QPointer to the page is not null yet.
    m_closing = true;
    if (const std::shared_ptr<FileAnswer> answer = std::exchange(m_fileAnswer, {}))
        answer->give(QString());
}

void AppearancePage::setController(AppearanceController *controller) {
    if (m_controller == controller) return;
    if (m_controller) disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (m_controller)
        connect(m_controller, &AppearanceController::changed, this, &AppearancePage::changed);
    Q_EMIT changed();
}

int AppearancePage::themeIndex() const {
    if (!m_controller) return -1;
    return int(std::find(std::begin(themes), std::end(themes), m_controller->settings().theme) -
               std::begin(themes));
}

QString AppearancePage::background() const {
    return m_controller ? m_controller->background() : QString();
}

QString AppearancePage::imagePath() const {
    return m_controller ? m_controller->imagePath() : QString();
}

QUrl AppearancePage::imageUrl() const {
    return imagePath().isEmpty() ? QUrl() : QUrl::fromLocalFile(imagePath());
}

QString AppearancePage::imageButtonText() const {
    return imagePath().isEmpty() ? QStringLiteral("Choose an image")
                                 : QStringLiteral("Change image");
}

bool AppearancePage::overlayShown() const {
    return m_controller && m_controller->settings().background == BackgroundStyle::image;
}

double AppearancePage::dimValue() const {
    return m_dimPreview.value_or(m_controller ? m_controller->dim() : dimFrom);
}

QString AppearancePage::dimLabel() const {
    // Rounded rather than cut: 0.29 * 100 comes out just below 29 and still shows as 29%.
    return QString::number(std::lround(dimValue() * 100)) + QLatin1Char('%');
}

void AppearancePage::chooseTheme(int index) {
    if (!m_controller || index < 0 || index >= int(std::size(themes)) || index == themeIndex())
        return;
    const ThemePreference theme = themes[index];
    change([controller = m_controller, theme] { return controller->setTheme(theme); });
}

void AppearancePage::chooseBackground(const QString &style) {
    if (!m_controller) return;
    // A style name that is neither "gradient" nor "image" ends up as plain.
    BackgroundStyle background = BackgroundStyle::plain;
    if (style == QLatin1String("gradient")) background = BackgroundStyle::gradient;
    if (style == QLatin1String("image")) {
        if (imagePath().isEmpty()) {
            chooseImage();
            return;
        }
        background = BackgroundStyle::image;
    }
    change(
        [controller = m_controller, background] { return controller->setBackground(background); });
}

FileRequest AppearancePage::imageRequest() {
    return {QStringLiteral("Choose a background image"),
            QStringLiteral("Background images"),
            {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
             QStringLiteral("*.webp")},
            picturesFolder()};
}

void AppearancePage::chooseImage() {
    if (!m_controller) return;
    // The chooser is part of the operation: nothing else can be chosen while it is open.
    change([page = QPointer(this), controller = m_controller]() -> QCoro::Task<> {
        // Named, as g++ 12 frees temporaries of a co_await expression twice.
        QCoro::Task<FileChoice> asking = page->m_desktopChooser(imageRequest());
        const FileChoice choice = co_await std::move(asking);
        if (!page || page->m_closing || !controller) co_return;
        QString path = choice.path;
        if (choice.outcome == FileChoice::Outcome::unavailable) {
            const auto waiting = std::make_shared<FileAnswer>();
            page->m_fileAnswer = waiting;
            // The answer may arrive from within this signal, so m_fileAnswer is set before it. The
            // value is then already stored, and the co_await below continues without suspending.
            Q_EMIT page->fileRequested();
            FileAnswer::Awaiter awaiter{waiting};
            const QString answer = co_await awaiter;
            if (!page || page->m_closing || !controller) co_return;
            const QUrl url(answer);
            path = url.isLocalFile() ? url.toLocalFile() : answer;
        }
        if (path.isEmpty()) co_return;
        QCoro::Task<> importing = controller->useImage(path);
        co_await std::move(importing);
    });
}

void AppearancePage::removeImage() {
    if (!m_controller) return;
    change([controller = m_controller] { return controller->removeImage(); });
}

void AppearancePage::dragDim(double value) {
    if (m_busy) return;
    m_dimPreview = value;
    Q_EMIT changed();
}

void AppearancePage::releaseDim(double value) {
    if (!m_controller) return;
    change([controller = m_controller, value] { return controller->setDim(value); });
}

void AppearancePage::answerFile(const QString &path) {
    if (const std::shared_ptr<FileAnswer> answer = std::exchange(m_fileAnswer, {}))
        answer->give(path);
}

void AppearancePage::change(std::function<QCoro::Task<>()> action) {
    if (m_busy) return;
    m_busy = true;
    Q_EMIT changed();
    run(this, std::move(action));
}

// Static, with its arguments held by value: the coroutine frame owns the action, and so the
// captures that a suspended lambda still reads, whether or not the page is alive.
QCoro::Task<> AppearancePage::run(QPointer<AppearancePage> page,
                                  std::function<QCoro::Task<>()> action) {
    std::optional<QString> notice;
    try {
        QCoro::Task<> running = action();
        co_await std::move(running);
    } catch (const FormatError &error) {
        notice = error.message();
    } catch (...) {
        notice = QStringLiteral("Could not save this appearance. Please try again.");
    }
    if (!page || page->m_closing) co_return;
    if (notice) Q_EMIT page->noticeRequested(*notice);
    page->m_busy = false;
    // From here dimValue() reads the controller again, whether the change succeeded or failed.
    page->m_dimPreview.reset();
    Q_EMIT page->changed();
}

} // namespace jel
