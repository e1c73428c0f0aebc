#pragma once

#include "appearancesettings.h"
#include "platform/supportfolder.h"
#include "preferencesappearancestore.h"
#include "stores/serialqueue.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace jel {

// A file or folder could not be read, created or written. Never shown as such: the screen
// shows its own sentence.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string &what)
        : std::runtime_error(what) {}
};

// Holds the appearance in force, restores it at start, saves every change before it takes
// effect (one change at a time, in the order asked for) and imports background images into a
// folder of its own.
class AppearanceController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString theme READ theme NOTIFY changed)
    Q_PROPERTY(QString background READ background NOTIFY changed)
    Q_PROPERTY(QString imagePath READ imagePath NOTIFY changed)
    Q_PROPERTY(double dim READ dim NOTIFY changed)

public:
    // Largest image file accepted, in bytes.
    static constexpr qint64 largestImageFile = 12LL * 1024 * 1024;
    // Largest picture accepted, in pixels.
    static constexpr qint64 largestPicture = 40'000'000;
    // Width of the trial decode that proves an image can be shown.
    static constexpr int trialWidth = 1600;

    // `supportDirectory` answers the folder that holds the image folder "backgrounds".
    explicit AppearanceController(std::shared_ptr<PreferenceStore> preferences,
                                  std::function<QString()> supportDirectory = supportFolder,
                                  QObject *parent = nullptr);

    [[nodiscard]] const AppearanceSettings &settings() const { return m_settings; }

    [[nodiscard]] QString theme() const { return themePreferenceName(m_settings.theme); }
    [[nodiscard]] QString background() const { return backgroundStyleName(m_settings.background); }
    [[nodiscard]] QString imagePath() const { return m_settings.imagePath.value_or(QString()); }
    [[nodiscard]] double dim() const { return m_settings.dim; }

    // Restores the stored settings; anything unreadable gives the defaults. Imported images
    // that the stored record does not name go (after a record that was read but could not be
    // understood, all of them). Never fails.
    QCoro::Task<> initialize();

    // Each change below fails, leaving the settings as they were, when it cannot be saved.
    QCoro::Task<> setTheme(ThemePreference preference);
    // The image style without an image falls back to plain.
    QCoro::Task<> setBackground(BackgroundStyle style);
    // Limited to the overlay's range.
    QCoro::Task<> setDim(double dim);
    // Checks the image at `path`, copies it into the image folder and shows it; the reading,
    // checking and copying run on a worker. Fails with a
    // FormatError carrying the sentence for the user when the image is too big or unreadable,
    // with FileError when a file cannot be read or written, and with the store's failure.
    QCoro::Task<> useImage(QString path);
    // Back to the plain background without an image.
    QCoro::Task<> removeImage();

    // Ends notifications. Changes still queued are saved and applied, silently.
    void dispose();

    // The folder of imported images inside `supportDirectory`.
    [[nodiscard]] static QString imageFolder(const QString &supportDirectory);

signals:
    // After initialize and after every saved change.
    void changed();

private:
    using Update = std::function<AppearanceSettings(const AppearanceSettings &)>;

    // Queues `update`: applied to the settings left by the changes before it, saved, then put
    // in force.
    QCoro::Task<> _change(Update update);
    static QCoro::Task<> applyChange(QPointer<AppearanceController> self, Update update);
    // Deletes `path` when it is an image this controller imported into `folder`; failures are
    // of no consequence.
    static void _deleteOwned(std::optional<QString> path, QString folder);

    PreferencesAppearanceStore m_store;
    std::function<QString()> m_supportDirectory;
    AppearanceSettings m_settings;
    SerialQueue m_pending;
    bool m_disposed = false;
};

} // namespace jel
