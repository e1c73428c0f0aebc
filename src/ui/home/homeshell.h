#pragma once

#include "homerows.h"
#include "librarybrowser.h"
#include "oneshottimer.h"
#include "state/appstate.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>

namespace jel {

// The rules of the home screen: which navigation the window's width calls for, the section
// shown, the header's texts and buttons, the notice at the bottom, the search text shared by
// the sections and its debounce. The screen's QML lays these out and forwards input.
class HomeShell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(jel::AppState *app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(bool darkTheme READ darkTheme WRITE setDarkTheme NOTIFY changed)
    Q_PROPERTY(Navigation navigation READ navigation NOTIFY changed)
    Q_PROPERTY(bool extendedRail READ extendedRail NOTIFY changed)
    Q_PROPERTY(int railWidth READ railWidth NOTIFY changed)
    Q_PROPERTY(bool titleBar READ titleBar NOTIFY changed)
    Q_PROPERTY(bool bottomBar READ bottomBar NOTIFY changed)
    Q_PROPERTY(int contentMargin READ contentMargin NOTIFY changed)
    Q_PROPERTY(int sectionIndex READ sectionIndex NOTIFY changed)
    Q_PROPERTY(QString sectionTitle READ sectionTitle NOTIFY changed)
    Q_PROPERTY(QStringList sectionNames READ sectionNames CONSTANT)
    Q_PROPERTY(QStringList bottomBarLabels READ bottomBarLabels CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool refreshEnabled READ refreshEnabled NOTIFY changed)
    Q_PROPERTY(QString themeTooltip READ themeTooltip NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText NOTIFY changed)
    Q_PROPERTY(jel::LibraryBrowser *library READ library CONSTANT)
    Q_PROPERTY(jel::HomeRows *home READ home CONSTANT)
    Q_PROPERTY(QString edition READ edition CONSTANT)

public:
    enum class Navigation { extendedRail, compactRail, drawer };
    Q_ENUM(Navigation)

    static constexpr int sectionCount = 8;
    static constexpr int appearanceSection = 7;
    // Sections that have a destination on the bottom bar: 0 up to this one, exclusive.
    static constexpr int bottomBarSections = 5;
    static constexpr std::chrono::milliseconds searchDelay{180};
    static constexpr std::chrono::milliseconds noticeTime{4000};

    explicit HomeShell(QObject *parent = nullptr);
    ~HomeShell() override;

    // Tests drive the debounce and the notice by hand; set before the first use.
    void setTimers(const TimerFactory &timers);

    [[nodiscard]] AppState *app() const { return m_app; }
    void setApp(AppState *app);
    [[nodiscard]] qreal width() const { return m_width; }
    void setWidth(qreal width);
    // The dark theme is in force (whatever the preference that chose it).
    [[nodiscard]] bool darkTheme() const { return m_darkTheme; }
    void setDarkTheme(bool dark);

    [[nodiscard]] Navigation navigation() const;
    [[nodiscard]] bool extendedRail() const { return navigation() == Navigation::extendedRail; }
    [[nodiscard]] int railWidth() const;
    [[nodiscard]] bool titleBar() const;
    [[nodiscard]] bool bottomBar() const;
    [[nodiscard]] int contentMargin() const;

    [[nodiscard]] int sectionIndex() const { return m_sectionIndex; }
    [[nodiscard]] QString sectionTitle() const { return sectionNames().at(m_sectionIndex); }
    [[nodiscard]] static QStringList sectionNames();
    [[nodiscard]] static QStringList bottomBarLabels();

    // The active playlist's name, or the welcome line when there is none.
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] bool refreshEnabled() const;
    [[nodiscard]] QString themeTooltip() const;
    [[nodiscard]] QString notice() const { return m_notice; }
    [[nodiscard]] QString searchText() const { return m_searchText; }
    [[nodiscard]] LibraryBrowser *library() { return &m_library; }
    [[nodiscard]] HomeRows *home() { return &m_home; }
    // The program's edition line.
    [[nodiscard]] static QString edition() { return QStringLiteral("JEL 0.4 · Free edition"); }

    // The browsing options of the section shown, created with the defaults on first use.
    [[nodiscard]] BrowseOptions &filter();

    // Shows section `index`; text typed less than the search delay ago is dropped.
    Q_INVOKABLE void navigate(int index);
    Q_INVOKABLE void refresh();
    // The header's background button: the appearance section.
    Q_INVOKABLE void chooseBackground() { navigate(appearanceSection); }
    // Stores the theme opposite to the one in force; a failure to save becomes a notice.
    Q_INVOKABLE void switchTheme();
    // Shows `message` at the bottom of the screen for a few seconds.
    Q_INVOKABLE void toast(const QString &message);
    // The open-source licences page goes over the screen.
    Q_INVOKABLE void showLicences() { Q_EMIT licencesRequested(); }

    // Every edit of the search field: stored as the section's search once typing pauses.
    Q_INVOKABLE void searchChanged(const QString &text);
    Q_INVOKABLE void clearSearch();
    // Empties the search and shows all categories; the order and the view stay.
    Q_INVOKABLE void resetFilters();
    // Ctrl+F: the sections without a library open live TV first; then the search field is
    // asked to take the focus.
    Q_INVOKABLE void searchShortcut();

Q_SIGNALS:
    void changed();
    // The search text was replaced by the shell: the field shows it without handling it as
    // an edit.
    void searchTextReset();
    void searchFocusRequested();
    void licencesRequested();

private:
    void setSearchText(const QString &text);

    QPointer<AppState> m_app;
    qreal m_width = 0;
    bool m_darkTheme = false;
    int m_sectionIndex = 0;
    LibraryBrowser m_library;
    HomeRows m_home{&m_library};
    QString m_searchText;
    QString m_notice;
    std::unique_ptr<OneShotTimer> m_debounce;
    std::unique_ptr<OneShotTimer> m_noticeTimer;
};

} // namespace jel
