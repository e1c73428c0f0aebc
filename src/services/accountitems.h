#pragma once

#include "jsondocument.h"
#include "models/mediaitem.h"
#include "models/playlistsource.h"

#include <QList>
#include <QString>
#include <memory>
#include <span>
#include <string_view>

namespace jel {

// What the player API calls a kind of content, and how its entries are read.
struct AccountKind {
    ContentKind kind;
    QString categoryAction; // "get_live_categories"
    QString listAction;     // "get_live_streams"
    std::string_view idKey; // "stream_id"
    bool fixedExtension;    // live channels are always ".ts"
};

// Live channels, movies and series, in the order they are loaded.
[[nodiscard]] std::span<const AccountKind> accountKinds();

// Turns the entries of one kind's stream list into catalogue items. Any thread.
class AccountItems {
public:
    // `categories` is the kind's category list (an array); new items go after `items`.
    AccountItems(const PlaylistSource &source, const AccountKind &kind, const JsonValue &categories,
                 QList<MediaItem> items);
    ~AccountItems();
    AccountItems(const AccountItems &) = delete;
    AccountItems &operator=(const AccountItems &) = delete;

    // Adds the entry when it is an object with a usable id and extension.
    void add(const JsonValue &entry);
    [[nodiscard]] qsizetype size() const { return m_items.size(); }
    [[nodiscard]] QList<MediaItem> take() { return std::move(m_items); }

private:
    struct State;
    std::unique_ptr<State> m_state;
    QList<MediaItem> m_items;
};

} // namespace jel
