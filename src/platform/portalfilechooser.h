#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

namespace jel {

// What a file chooser is asked: its title, the one kind of file it offers and where it opens.
struct FileRequest {
    QString title;
    QString filterName;   // e.g. "Background images"
    QStringList patterns; // e.g. "*.png"
    QString folder;
};

// What it answered: a file, a cancel, or that there is no chooser to ask.
struct FileChoice {
    enum class Outcome { chosen, cancelled, unavailable };
    Outcome outcome = Outcome::unavailable;
    QString path; // the file chosen, in local form
};

// The desktop's own file chooser, through the desktop portal on the session bus (Linux).
// Unavailable where there is no bus, no portal on it, or the portal cannot show a chooser;
// the caller then offers its own.
class PortalFileChooser : public QObject {
    Q_OBJECT

public:
    explicit PortalFileChooser(QObject *parent = nullptr);
    explicit PortalFileChooser(const QDBusConnection &bus, QObject *parent = nullptr);
    // A chooser still open is closed; its wait ends as cancelled.
    ~PortalFileChooser() override;

    // Shows a chooser for one existing file and waits for its answer.
    QCoro::Task<FileChoice> openFile(FileRequest request);

private:
    QDBusConnection m_bus;
};

} // namespace jel
