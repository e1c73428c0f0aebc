/*
 * Works out from the window width, the section, the theme and the search input what the home
 * screen shows, and passes section changes on to the library and the home rows. Properties that
 * vary share the one changed signal, so a single emit makes QML read them all again. The section
 * index ties the parts together: navigate() moves it, and filter() uses it to pick the options
 * that a search is written to. Typed text reaches those options only through the debounce timer,
 * so navigate() and clearSearch() cancel that timer first.
 */
#include "homeshell.h"

#include "state/appstate.h"

#include <QCoroTask>

namespace jel {

namespace {

// Window widths where the navigation changes.
constexpr qreal extendedRailWidth = 1180;
constexpr qreal compactRailWidth = 760;
constexpr qreal titleBarOnlyWidth = 600;

// A coroutine that can outlive the shell, hence the QPointer, which turns null when the shell is
// destroyed during the save. The call to setTheme stands inside the try as well, so an error
// thrown before the first suspension also becomes the notice.
QCoro::Task<> saveTheme(QPointer<HomeShell> shell, AppearanceController *appearance,
                        ThemePreference preference) {
    try {
        QCoro::Task<> saving = appearance->setTheme(preference);
        co_await std::move(saving);
    } catch (...) {
        if (shell) shell->toast(QStringLiteral("Could not save the theme."));
    }
}

} // namespace

HomeShell::HomeShell(QObject *parent)
    : QObject(parent)
    , m_debounce(eventLoopTimer())
    , m_noticeTimer(eventLoopTimer()) {
    connect(&m_library, &LibraryBrowser::noticeRequested, this, &HomeShell::toast);
}

// Both timers may hold callbacks that capture this; they are cancelled before the members go.
HomeShell::~HomeShell() {
    m_debounce->cancel();
    m_noticeTimer->cancel();
}

void HomeShell::setTimers(const TimerFactory &timers) {
    m_debounce = timers();
    m_noticeTimer = timers();
}

// The old state is disconnected first, so its notifications no longer reach this shell. The
// library and the home rows get the new state before changed is emitted, so whoever reacts to the
// signal finds all three in step. Null detaches.
void HomeShell::setApp(AppState *app) {
    if (m_app == app) return;
    if (m_app) disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    m_library.setApp(app);
    m_home.setApp(app);
    if (m_app) {
        connect(m_app, &AppState::statusChanged, this, &HomeShell::changed);
        connect(m_app, &AppState::catalogueChanged, this, &HomeShell::changed);
        connect(m_app, &AppState::guideChanged, this, &HomeShell::changed);
    }
    Q_EMIT changed();
}

void HomeShell::setWidth(qreal width) {
    if (qFuzzyCompare(m_width, width)) return;
    m_width = width;
    Q_EMIT changed();
}

void HomeShell::setDarkTheme(bool dark) {
    if (m_darkTheme == dark) return;
    m_darkTheme = dark;
    Q_EMIT changed();
}

// Tested from the widest down: 1180 gives the extended rail, 1179 the compact one, 759 the drawer.
HomeShell::Navigation HomeShell::navigation() const {
    if (m_width >= extendedRailWidth) return Navigation::extendedRail;
    if (m_width >= compactRailWidth) return Navigation::compactRail;
    return Navigation::drawer;
}

int HomeShell::railWidth() const {
    switch (navigation()) {
    case Navigation::extendedRail:
        return 196;
    case Navigation::compactRail:
        return 76;
    case Navigation::drawer:
        break;
    }
    return 0;
}

bool HomeShell::titleBar() const {
    return navigation() == Navigation::drawer;
}

// At a width of 599, Favorites (4) has the bar and TV guide (5) does not. The limit lies below
// compactRailWidth, so the title bar is there whenever this bar is.
bool HomeShell::bottomBar() const {
    return m_width < titleBarOnlyWidth && m_sectionIndex < bottomBarSections;
}

int HomeShell::contentMargin() const {
    return m_width < titleBarOnlyWidth ? 16 : 24;
}

// The position is the section index, so the order must match navigate() and the list must hold
// sectionCount names, or sectionTitle() reads past its end.
QStringList HomeShell::sectionNames() {
    static const QStringList names{QStringLiteral("Home"),      QStringLiteral("Live TV"),
                                   QStringLiteral("Movies"),    QStringLiteral("Series"),
                                   QStringLiteral("Favorites"), QStringLiteral("TV guide"),
                                   QStringLiteral("Playlists"), QStringLiteral("Appearance")};
    return names;
}

QStringList HomeShell::bottomBarLabels() {
    static const QStringList labels{QStringLiteral("Home"), QStringLiteral("Live"),
                                    QStringLiteral("Movies"), QStringLiteral("Series"),
                                    QStringLiteral("Saved")};
    return labels;
}

QString HomeShell::subtitle() const {
    if (m_app)
        if (const auto source = m_app->source()) return source->name;
    return QStringLiteral("Welcome to JEL Player");
}

bool HomeShell::refreshEnabled() const {
    return m_app && !m_app->loading() && m_app->source().has_value();
}

QString HomeShell::themeTooltip() const {
    return m_darkTheme ? QStringLiteral("Switch to light theme")
                       : QStringLiteral("Switch to dark theme");
}

BrowseOptions &HomeShell::filter() {
    return m_library.options(m_sectionIndex);
}

// The debounce is cancelled before the index moves, because its callback asks for filter() when it
// fires: text typed in Movies would otherwise become the search of the section just opened. The
// field then gets the new section's own stored query.
void HomeShell::navigate(int index) {
    if (index < 0 || index >= sectionCount) return;
    m_debounce->cancel();
    m_sectionIndex = index;
    m_library.show(index);
    m_home.setShown(index == 0);
    Q_EMIT changed();
    setSearchText(filter().query);
}

void HomeShell::refresh() {
    if (!refreshEnabled()) return;
    m_app->reload();
}

void HomeShell::switchTheme() {
    if (!m_app) return;
    saveTheme(this, m_app->appearance(),
              m_darkTheme ? ThemePreference::light : ThemePreference::dark);
}

// There is one notice at a time: a new message replaces the one shown.
void HomeShell::toast(const QString &message) {
    m_notice = message;
    Q_EMIT changed();
    m_noticeTimer->start(noticeTime, [this] {
        m_notice.clear();
        Q_EMIT changed();
    });
}

// The text is kept at once, but the section's query, the library and the changed signal wait for
// the delay.
void HomeShell::searchChanged(const QString &text) {
    m_searchText = text;
    m_debounce->start(searchDelay, [this, text] {
        filter().query = text;
        m_library.update();
        Q_EMIT changed();
    });
}

// A search still waiting would put the old text back after the clearing, so it is cancelled first.
void HomeShell::clearSearch() {
    m_debounce->cancel();
    filter().query.clear();
    m_library.update();
    Q_EMIT changed();
    setSearchText(QString());
}

void HomeShell::resetFilters() {
    clearSearch();
    m_library.clearCategory();
}

void HomeShell::searchShortcut() {
    // Home, Playlists and Appearance; the TV guide (5) stays open.
    if (m_sectionIndex == 0 || m_sectionIndex == 6 || m_sectionIndex == appearanceSection)
        navigate(1);
    Q_EMIT searchFocusRequested();
}

// The text is stored before the signal, so a field that reads searchText in response gets the new
// one.
void HomeShell::setSearchText(const QString &text) {
    m_searchText = text;
    Q_EMIT searchTextReset();
}

} // namespace jel
