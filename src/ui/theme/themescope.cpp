#include "themescope.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

namespace jel {

namespace {

// Every scope alive, so a part that gains its own brightness can send the ones under it
// looking again. Scopes live and die on the interface thread.
QSet<ThemeScope *> &scopes() {
    static QSet<ThemeScope *> all;
    return all;
}

bool isPopup(const QObject *object) {
    return object && object->inherits("QQuickPopup");
}

// The place above `object` whose theme it follows.
const QObject *above(const QObject *object) {
    if (const auto *item = qobject_cast<const QQuickItem *>(object)) {
        QQuickItem *parentItem = item->parentItem();
        // A popup's own item is drawn in the window's overlay; it belongs to the popup.
        if (isPopup(item->parent()) && (!parentItem || parentItem->inherits("QQuickOverlay")))
            return item->parent();
        if (parentItem) return parentItem;
        if (item->window()) return item->window();
        return item->parent();
    }
    if (isPopup(object))
        if (auto *item = object->property("parent").value<QQuickItem *>()) return item;
    if (object->isWindowType()) return nullptr;
    return object->parent();
}

} // namespace

ThemeScope::ThemeScope(QObject *owner)
    : QObject(owner)
    , m_owner(owner) {
    scopes().insert(this);
    if (auto *item = qobject_cast<QQuickItem *>(owner)) {
        connect(item, &QQuickItem::parentChanged, this, &ThemeScope::resolve);
        connect(item, &QQuickItem::windowChanged, this, &ThemeScope::resolve);
    } else if (isPopup(owner)) {
        connect(owner, SIGNAL(parentChanged()), this, SLOT(resolve()));
    }
    resolve();
}

ThemeScope::~ThemeScope() {
    scopes().remove(this);
}

ThemePalette &ThemeScope::paletteAt(const QObject *object) {
    for (; object; object = above(object)) {
        const auto *scope =
            qobject_cast<ThemeScope *>(qmlAttachedPropertiesObject<ThemeScope>(object, false));
        if (scope && scope->m_own) return *scope->m_own;
    }
    // Reachable for the whole run, never destroyed.
    static auto *light = new ThemePalette(false);
    return *light;
}

const ThemePalette &ThemeScope::palette() const {
    return m_palette ? *m_palette : paletteAt(m_owner);
}

void ThemeScope::resolve() {
    ThemePalette *found = m_own ? m_own.get() : &paletteAt(m_owner);
    if (found == m_palette) return;
    if (m_palette) disconnect(m_palette, nullptr, this, nullptr);
    m_palette = found;
    connect(found, &ThemePalette::changed, this, &ThemeScope::changed);
    Q_EMIT changed();
}

void ThemeScope::setDark(bool dark) {
    if (m_own) {
        m_own->setDark(dark);
        return;
    }
    m_own = std::make_unique<ThemePalette>(dark);
    m_own->setChangeDuration(m_changeDuration);
    resolve();
    // Everything under this part follows it from now on.
    for (ThemeScope *scope : scopes())
        if (scope != this) scope->resolve();
}

void ThemeScope::setChangeDuration(int milliseconds) {
    m_changeDuration = milliseconds;
    if (m_own) m_own->setChangeDuration(milliseconds);
}

} // namespace jel
