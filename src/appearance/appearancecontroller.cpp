#include "appearancecontroller.h"

#include "models/errors.h"
#include "services/worker.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <algorithm>
#include <chrono>
#include <limits>

namespace jel {

namespace {

const QString tooLarge = QStringLiteral("Choose an image smaller than 12 MB.");
const QString tooManyPixels = QStringLiteral("Choose an image with fewer than 40 million pixels.");
const QString unreadable =
    QStringLiteral("This image could not be opened. Try a JPG, PNG, or WebP.");

const QString imagePrefix = QStringLiteral("background-");

std::string described(const QString &what, const QString &path, const QString &reason) {
    return QStringLiteral("%1 %2: %3").arg(what, path, reason).toStdString();
}

// The chosen file's bytes, refused when they are more than an image may be.
QByteArray readImageFile(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists()) throw FileError(described("no image at", path, "not found"));
    if (info.size() > AppearanceController::largestImageFile) throw FormatError(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(described("could not open", path, file.errorString()));
    // One byte more than allowed tells a file that grew since it was measured.
    QByteArray bytes = file.read(AppearanceController::largestImageFile + 1);
    if (file.error() != QFileDevice::NoError)
        throw FileError(described("could not read", path, file.errorString()));
    if (bytes.size() > AppearanceController::largestImageFile) throw FormatError(tooLarge);
    return bytes;
}

enum class PictureCheck { fine, tooManyPixels, unreadable };

// A 40-million-pixel decode would stall the interface: runs on a worker.
PictureCheck checkPicture(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return PictureCheck::unreadable;
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return PictureCheck::unreadable;
    if (qint64(size.width()) * size.height() > AppearanceController::largestPicture)
        return PictureCheck::tooManyPixels;
    const qint64 height = std::max<qint64>(
        1, (qint64(size.height()) * AppearanceController::trialWidth + size.width() / 2) /
               size.width());
    if (height > std::numeric_limits<int>::max()) return PictureCheck::unreadable;
    reader.setScaledSize(QSize(AppearanceController::trialWidth, int(height)));
    const QImage frame = reader.read();
    return frame.isNull() ? PictureCheck::unreadable : PictureCheck::fine;
}

// Qt refuses images above 128 MB by default, less than the largest picture takes at four bytes
// a pixel. The limit is process-wide, so it is only ever raised.
void allowLargestPicture() {
    constexpr qint64 bytesNeeded = AppearanceController::largestPicture * 4;
    constexpr int megabytes = int((bytesNeeded + (1 << 20) - 1) >> 20);
    const int current = QImageReader::allocationLimit();
    if (current != 0 && current < megabytes) QImageReader::setAllocationLimit(megabytes);
}

// Writes `bytes` to a new file in `folder` named after the current time in microseconds.
QString writeCopy(const QString &folder, const QByteArray &bytes) {
    using namespace std::chrono;
    qint64 stamp = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    QString path;
    // Two imports within one microsecond (or a clock set back) must not overwrite the copy in
    // use, which would then be deleted as the replaced one.
    do {
        path = folder + QDir::separator() + imagePrefix + QString::number(stamp++) +
               QStringLiteral(".img");
    } while (QFileInfo::exists(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(described("could not create", path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(described("could not write", path, reason));
    }
    // commit() flushes to disk before the file takes its name.
    if (!file.commit()) throw FileError(described("could not write", path, file.errorString()));
    return path;
}

// Runs on a worker: reads the image at `path`, checks it and copies it into `folder`; returns
// the copy.
QString importImage(const QString &path, const QString &folder) {
    const QByteArray bytes = readImageFile(path);
    switch (checkPicture(bytes)) {
    case PictureCheck::tooManyPixels:
        throw FormatError(tooManyPixels);
    case PictureCheck::unreadable:
        throw FormatError(unreadable);
    case PictureCheck::fine:
        break;
    }
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("could not create the folder %1").arg(folder).toStdString());
    return writeCopy(folder, bytes);
}

// Runs on a worker: removes the imported images in `folder` but `kept`.
bool removeImagesBut(const QString &folder, const std::optional<QString> &kept) {
    const QString keptPath = kept ? QFileInfo(*kept).absoluteFilePath() : QString();
    const QDir images(folder);
    for (const QFileInfo &file :
         images.entryInfoList({imagePrefix + u'*'}, QDir::Files | QDir::Hidden))
        if (file.absoluteFilePath() != keptPath) QFile::remove(file.absoluteFilePath());
    return true;
}

} // namespace

AppearanceController::AppearanceController(std::shared_ptr<PreferenceStore> preferences,
                                           std::function<QString()> supportDirectory,
                                           QObject *parent)
    : QObject(parent)
    , m_store(std::move(preferences))
    , m_supportDirectory(std::move(supportDirectory)) {}

QString AppearanceController::imageFolder(const QString &supportDirectory) {
    return supportDirectory + QDir::separator() + QStringLiteral("backgrounds");
}

QCoro::Task<> AppearanceController::initialize() {
    const QPointer<AppearanceController> self(this);
    PreferencesAppearanceStore store = m_store;
    const QString folder = imageFolder(m_supportDirectory());
    AppearanceSettings restored;
    // Once the record has been read, the images it does not name are no one's.
    bool read = false;
    std::optional<QString> named;
    try {
        QCoro::Task<std::optional<QVariantMap>> reading = store.read();
        const std::optional<QVariantMap> answer = co_await std::move(reading);
        read = true;
        if (answer) restored = AppearanceSettings::fromJson(*answer);
        named = restored.imagePath;
        // The image may have been deleted behind our back. The record is left as stored: the
        // next change writes the repaired one.
        if (restored.background == BackgroundStyle::image &&
            !QFileInfo(restored.imagePath.value_or(QString())).isFile()) {
            restored =
                restored.copyWith({.background = BackgroundStyle::plain, .clearImage = true});
        }
    } catch (const FormatError &) {
        // A record that cannot be understood names no image.
        restored = AppearanceSettings();
        read = true;
    } catch (...) {
        // The appearance is never worth failing the start for.
        restored = AppearanceSettings();
    }
    if (read) {
        auto tidying = onWorker([folder, named] { return removeImagesBut(folder, named); });
        co_await tidying;
    }
    if (!self) co_return;
    m_settings = restored;
    if (!m_disposed) emit changed();
}

QCoro::Task<> AppearanceController::setTheme(ThemePreference preference) {
    return _change([preference](const AppearanceSettings &current) {
        return current.copyWith({.theme = preference});
    });
}

QCoro::Task<> AppearanceController::setBackground(BackgroundStyle style) {
    return _change([style](const AppearanceSettings &current) {
        const bool noImage = style == BackgroundStyle::image && !current.imagePath;
        return current.copyWith({.background = noImage ? BackgroundStyle::plain : style});
    });
}

QCoro::Task<> AppearanceController::setDim(double dim) {
    return _change(
        [dim](const AppearanceSettings &current) { return current.copyWith({.dim = dim}); });
}

QCoro::Task<> AppearanceController::useImage(QString path) {
    const QPointer<AppearanceController> self(this);
    const QString folder = imageFolder(m_supportDirectory());
    allowLargestPicture();
    auto importing = onWorker([path, folder] { return importImage(path, folder); });
    WorkerOutcome<QString> imported = co_await importing;
    const QString copy = imported.take();
    if (!self) {
        QFile::remove(copy);
        throw std::runtime_error("the appearance ended before the image was shown");
    }

    // Filled in by the update, with the path in force when the change is applied.
    const auto replaced = std::make_shared<std::optional<QString>>();
    QCoro::Task<> change = _change([replaced, copy](const AppearanceSettings &current) {
        *replaced = current.imagePath;
        return current.copyWith({.background = BackgroundStyle::image, .imagePath = copy});
    });
    try {
        co_await std::move(change);
    } catch (...) {
        // Nothing names the copy: it would only take up room.
        QFile::remove(copy);
        throw;
    }
    // Only now that the new settings are saved does nothing need the old copy.
    _deleteOwned(*replaced, folder);
}

QCoro::Task<> AppearanceController::removeImage() {
    const std::function<QString()> supportDirectory = m_supportDirectory;
    const auto replaced = std::make_shared<std::optional<QString>>();
    QCoro::Task<> change = _change([replaced](const AppearanceSettings &current) {
        *replaced = current.imagePath;
        return current.copyWith({.background = BackgroundStyle::plain, .clearImage = true});
    });
    co_await std::move(change);
    _deleteOwned(*replaced, imageFolder(supportDirectory()));
}

void AppearanceController::dispose() {
    m_disposed = true;
    disconnect(this, &AppearanceController::changed, nullptr, nullptr);
}

QCoro::Task<> AppearanceController::_change(Update update) {
    const QPointer<AppearanceController> self(this);
    return m_pending.run<void>([self, update]() { return applyChange(self, update); });
}

QCoro::Task<> AppearanceController::applyChange(QPointer<AppearanceController> self,
                                                Update update) {
    if (!self) throw std::runtime_error("the appearance ended before this change");
    const AppearanceSettings next = update(self->m_settings);
    PreferencesAppearanceStore store = self->m_store;
    QCoro::Task<> writing = store.write(next.toJson());
    co_await std::move(writing);
    // Saved; a controller destroyed meanwhile has nobody left to tell.
    if (!self) co_return;
    self->m_settings = next;
    if (!self->m_disposed) emit self->changed();
}

void AppearanceController::_deleteOwned(std::optional<QString> path, QString folder) {
    if (!path) return;
    const QFileInfo file(*path);
    if (!file.fileName().startsWith(imagePrefix)) return;
    if (QDir::cleanPath(file.absolutePath()) !=
        QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
        return;
    if (file.exists()) QFile::remove(*path);
}

} // namespace jel
