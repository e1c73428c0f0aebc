/*
 * Fills a fake provider with a ready-made account: constant tables hold the channels, movies and
 * series, small painting functions turn each name into PNG artwork, and the results become HTTP
 * routes and JSON answers. The tables are tied together by position, so entry i of one describes
 * entry i of its partner, and ids and artwork paths are computed from that same i. serveShowcase()
 * builds the listings and routes their pictures, adds the detail answers and the guide, and hands
 * the finished account over last. The guide's times follow the clock.
 */
#include "showcase.h"

#include <QBuffer>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace jel::test {

namespace {

// A movie or a series. The category is the position of its name in movieGroups or seriesGroups and
// is served unchanged as category_id, so "Salt and Silver" with 3 is filed under "Comedy".
struct Title {
    const char *name;
    int year;
    double rating;
    int category;
};

const char *const channelNames[] = {
    "Harbour News 24",   "Metro Sports",    "Northwind Cinema", "Little Owls",
    "Atlas Documentary", "City Beat Music", "Coastline TV",     "Global Business",
    "Arena Sports 2",    "Kitchen & Co",    "Wild Planet",      "Retro Classics",
    "Morning Square",    "Jazz Lounge",     "Summit Weather",   "Velvet Drama",
    "Speedway Live",     "Storytime Kids",  "Open Road Travel", "Science Now",
};
const char *const liveGroups[] = {"News", "Sports", "Movies", "Kids", "Documentary", "Music"};
// One entry per channel, in the order of channelNames, giving a zero-based position in liveGroups.
// Ids are served one higher: "Metro Sports" has 1 here, which is "Sports", and gets category_id 2.
// A new channel needs an entry here too, or serveShowcase() reads past the end.
const int channelGroups[] = {0, 1, 2, 3, 4, 5, 2, 0, 1, 2, 4, 2, 0, 5, 0, 2, 1, 3, 4, 4};

const Title movies[] = {
    {"The Quiet Harbour", 2021, 7.8, 1}, {"Paper Lanterns", 2019, 8.1, 2},
    {"North of Midnight", 2023, 6.9, 1}, {"The Glass Orchard", 2018, 7.4, 2},
    {"Salt and Silver", 2022, 7.1, 3},   {"A Map of Small Places", 2020, 8.4, 2},
    {"Blue Hour", 2017, 6.6, 3},         {"The Last Lighthouse", 2024, 7.9, 1},
    {"Velocity", 2016, 6.2, 1},          {"Orchid Street", 2021, 7.0, 3},
    {"The Winter Guest", 2015, 7.6, 2},  {"Echoes of June", 2022, 8.0, 2},
    {"Iron Meadow", 2019, 6.8, 1},       {"Sunday Morning", 2023, 7.2, 3},
    {"The Long Crossing", 2020, 7.7, 1}, {"Lemon Grove", 2018, 6.4, 3},
};
// The empty first entry keeps positions equal to category ids; categories() starts after it, so it
// is not served.
const char *const movieGroups[] = {"", "Action & Thriller", "Drama", "Comedy"};

// What the provider tells of each movie. The third movie's information fails to load and the
// fifth comes without a description, as happens with real panels.
struct About {
    // May be null, in which case the "plot" key is left out of the answer instead of being sent
    // empty.
    const char *plot;
    const char *genre;
    const char *director;
    const char *cast;
    // Served in seconds. Zero marks a movie whose details are answered with a 503, so a movie that
    // is to load needs another value.
    int minutes;
};
// Matched to movies by position, so the two tables must be reordered and extended together. The
// empty entry zeroes its fields, and its zero minutes are what trigger the failure.
const About movieDetails[] = {
    {"A harbour pilot who has not left her town in twenty years is asked to guide one last "
     "ship through a winter storm, and finds her missing brother on board.",
     "Drama, Thriller", "Ines Marlow", "Clara Voss, Tomas Reid, Aiko Brandt", 112},
    {"Two sisters reopen their late grandmother's paper shop and discover the lanterns she "
     "made were letters to someone who never wrote back.",
     "Drama", "Jun Takeda", "Mei Arden, Sofia Lind", 104},
    {}, // fails
    {"An orchard keeper and a glassblower race to save a valley's oldest trees before the "
     "first frost.",
     "Drama, Romance", "Rosa Kettering", "Henrik Sol, Amara Quinn", 98},
    {nullptr, "Comedy", "", "", 91}, // no description
    {"A cartographer's daughter follows her father's unfinished maps across a country that "
     "keeps changing its borders.",
     "Drama, Adventure", "Lena Okafor", "Nia Holm, Pavel Dorn, Ruth Ames", 126},
    {"A jazz trio plays one last set in a closing club while the city outside waits for news.",
     "Comedy, Music", "Omar Velde", "Sam Teller, Joy Mercer", 88},
    {"The keeper of the last manned lighthouse on the coast receives a signal from a ship "
     "that sank forty years ago.",
     "Thriller, Mystery", "Ewan Castell", "Ida Ruhl, Marco Ferrante", 117},
    {"A retired rally driver is pulled back for one race across the desert to pay off her "
     "son's debts.",
     "Action", "Dario Kovac", "Lise Hartmann, Ben Akers", 101},
    {"Neighbours on a crowded street plan a wedding in the week their building is sold.", "Comedy",
     "Priya Sethi", "Arjun Mehta, Kate Lowell", 95},
    {"A widowed innkeeper takes in a stranded stranger during the longest snowfall in memory.",
     "Drama", "Magnus Berg", "Elsa Norlin, David Aske", 109},
    {"Two former bandmates meet again at a summer festival and try to finish the song they "
     "abandoned.",
     "Drama, Music", "Hana Ruiz", "Leo Varga, Mina Sato", 99},
    {"Miners in a company town go on strike when the mountain starts to move.", "Action, Drama",
     "Karel Novak", "Jonas Feld, Ada Morrow", 121},
    {"A family's last Sunday breakfast before the youngest leaves home goes wonderfully wrong.",
     "Comedy", "Sara Lindqvist", "Nils Ek, Maja Roth", 86},
    {"A ferry captain carries refugees, smugglers and a runaway judge on one crossing.", "Thriller",
     "Youssef Amrani", "Karim Haddad, Ellen Shaw", 114},
    {"A lemon farmer's grandson inherits the grove and a feud with the farm next door.",
     "Comedy, Drama", "Lucia Ferri", "Paolo Greco, Anna Bellini", 93},
};

// Shared by all series: serveShowcase() picks from it with a shifted, wrapping index, so titles
// repeat between series and the table can have any length above zero.
const char *const episodeTitles[] = {"Arrival",    "The Crossing", "Old Debts",  "Nightfall",
                                     "Homecoming", "Fault Lines",  "The Ledger", "First Light"};

const Title series[] = {
    {"Borderlands", 2022, 8.3, 1},   {"The Night Desk", 2021, 7.9, 2},
    {"Tidewater", 2020, 7.5, 1},     {"Hollow Pines", 2023, 8.0, 2},
    {"Kitchen Rules", 2019, 6.9, 3}, {"The Archivists", 2024, 7.7, 1},
    {"Second Spring", 2018, 7.1, 3}, {"Signal Lost", 2022, 8.2, 2},
};
// Has an empty first entry for the same reason as movieGroups.
const char *const seriesGroups[] = {"", "Drama", "Crime & Mystery", "Comedy"};

// Colour pairs the posters are painted in.
const QRgb posterColors[][2] = {
    {0xff1f4e5f, 0xff0b1d26}, {0xff7a3b2e, 0xff1d0f0c}, {0xff345c3a, 0xff0e1a10},
    {0xff5b4a8a, 0xff15112a}, {0xffa0672b, 0xff2a1a0b}, {0xff2d5f8a, 0xff0c1a2a},
    {0xff8a2d4f, 0xff2a0c18}, {0xff4c6b2d, 0xff141d0b},
};

// Encodes in memory. The buffer writes straight into the local byte array and has to be open for
// writing before the image can be saved to it.
QByteArray png(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A poster: a deep gradient, a soft circle of light and the title in large type.
QByteArray poster(const QString &title, int year, int index) {
    QImage image(400, 600, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRgb *colors = posterColors[index % std::size(posterColors)];
    QLinearGradient fill(0, 0, 0, 600);
    fill.setColorAt(0, QColor::fromRgb(colors[0]));
    fill.setColorAt(1, QColor::fromRgb(colors[1]));
    // A new QImage holds undefined pixels, so this fill has to cover the whole picture before
    // anything is blended over it.
    p.fillRect(image.rect(), fill);
    // The remainders keep the centre between 120 and 299 across and between 180 and 339 down.
    // Index 4, for example, gives 120 + 212 % 180 = 152 and 180 + 148 = 328.
    QRadialGradient glow(QPointF(120 + (index * 53) % 180, 180 + (index * 37) % 160), 260);
    glow.setColorAt(0, QColor(255, 255, 255, 70));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), glow);
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(46);
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(Qt::white);
    // Aligned to the bottom of a box that ends at 520, so a title that wraps grows upwards and
    // stays clear of the year, whose box starts at 530.
    p.drawText(QRect(32, 300, 336, 220), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
               title.toUpper());
    font.setPixelSize(20);
    font.setWeight(QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    // The painter keeps its own copy of the font, so the changed size and spacing take effect only
    // once it is set again.
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 190));
    p.drawText(QRect(32, 530, 336, 40), Qt::AlignLeft | Qt::AlignVCenter, QString::number(year));
    return png(image);
}

// A channel logo: the channel's initials on a rounded tile.
QByteArray logo(const QString &name, int index) {
    // The alpha channel keeps the corners outside the rounded tile see-through. The image starts
    // with undefined pixels, hence the explicit transparent fill.
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(16, 16, 224, 224), 48, 48);
    p.fillPath(tile, QColor::fromRgb(posterColors[index % std::size(posterColors)][0]));
    QString initials;
    // Takes the first character of the first two words that begin with a letter or digit: "Kitchen
    // & Co" gives "KC" because "&" is passed over, and "Harbour News 24" stops at "HN". Skipping
    // empty parts guarantees that every word has a first character to look at.
    for (const QString &word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (word.at(0).isLetterOrNumber() && initials.size() < 2) initials += word.at(0);
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(92);
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(16, 16, 224, 224), Qt::AlignCenter, initials);
    return png(image);
}

// Wraps a finished body as a response and leaves the status and the other settings at their
// defaults.
Response bytes(QByteArray body, QByteArray type) {
    Response response;
    response.body = std::move(body);
    response.contentType = std::move(type);
    return response;
}

// Anything that is not an array is treated as an object, so a plain string or number would come
// out as an empty object.
QByteArray json(const QJsonValue &value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// Builds the category list for a table with an unused first entry. The count includes that entry:
// a count of 4 yields the ids "1" to "3", matching the values in Title.
QJsonArray categories(const char *const *names, int count) {
    QJsonArray out;
    for (int i = 1; i < count; ++i)
        out.append(QJsonObject{{"category_id", QString::number(i)},
                               {"category_name", QString::fromUtf8(names[i])},
                               {"parent_id", 0}});
    return out;
}

// Programmes of every channel from two hours ago for a day, in slots of 30 to 90 minutes.
QByteArray guide() {
    struct Show {
        const char *title, *category, *description;
        bool episodes;
    };
    static const Show shows[] = {
        {"Morning Briefing", "News", "The night's news and the day ahead, with the weather.",
         false},
        {"World Today", "News", "Reports from correspondents around the world.", false},
        {"Match Day Live", "Sport", "Build-up, kick-off and every goal of the afternoon.", false},
        {"Classic Matinee", "Film", "A restored favourite from the golden age of cinema.", false},
        {"Cartoon Parade", "Children", "Cartoons old and new for the whole family.", true},
        {"Inside the Wild", "Documentary",
         "A year with the wolves of the high plateau, filmed through every season.", true},
        {"Top 40 Countdown", "Music", "The week's biggest songs, counted down.", false},
        {"Evening Edition", "News", "The day's stories, with analysis and guests.", false},
        {"Late Night Talk", "Entertainment", "Guests, music and conversation.", true},
        {"Street Food", "Lifestyle", "The cooks who feed a city from its pavements.", true},
        {"Ocean Giants", "Documentary", "Whales and the people who follow them.", true},
        {"Market Watch", "Business", "Markets, money and the companies that move them.", false}};
    // Taken in UTC because the times below are written with the fixed offset "+0000".
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-7200);
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
    for (int c = 0; c < int(std::size(channelNames)); ++c) {
        // Shifts each channel back by up to 29 minutes so that programmes do not all change at
        // once. Channel index 5 starts 35 % 30 = 5 minutes earlier than index 0.
        QDateTime at = start.addSecs(-60 * (c * 7 % 30));
        for (int slot = 0; slot < 24; ++slot) {
            // The remainder lies between 0 and 60, which gives the 30 to 90 minutes. Channel index
            // 1 in slot 2 has (13 + 58) % 61 = 10, so that programme lasts 40 minutes.
            const QDateTime end = at.addSecs(60 * (30 + (c * 13 + slot * 29) % 61));
            out += "<programme channel=\"ch" + QByteArray::number(c + 1) + "\" start=\"" +
                   at.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " +0000\" stop=\"" +
                   end.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " +0000\">";
            // Walks through the twelve shows in table order, starting five further on for each
            // channel, so 24 slots play every show twice. Channel index 3 opens with entry 15 % 12
            // = 3, "Classic Matinee".
            const Show &show = shows[(c * 5 + slot) % std::size(shows)];
            out += QByteArray("<title>") + show.title + "</title><desc>" + show.description +
                   "</desc><category>" + show.category + "</category>";
            // The xmltv_ns scheme counts season and episode from zero and leaves the part after
            // the last dot empty here. Channel index 1 in slot 3 writes "1.10.", meaning season 2,
            // episode 11.
            if (show.episodes)
                out += "<episode-num system=\"xmltv_ns\">" + QByteArray::number(c % 4) + '.' +
                       QByteArray::number((slot * 3 + c) % 12) + ".</episode-num>";
            out += "</programme>\n";
            // The next programme starts exactly where this one stops, so a channel has neither
            // gaps nor overlaps.
            at = end;
        }
    }
    return out + "</tv>\n";
}

} // namespace

// Paints from back to front: sky, sun, then the ridges. The order matters because the nearer dunes
// have to cover the lower part of the sun and the ridges behind them.
QImage landscape() {
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 1080);
    sky.setColorAt(0, QColor(0x2b, 0x3a, 0x67));
    sky.setColorAt(0.55, QColor(0xe0, 0x8e, 0x6d));
    sky.setColorAt(1, QColor(0xf6, 0xc9, 0x8b));
    p.fillRect(image.rect(), sky);
    QRadialGradient sun(QPointF(1350, 620), 220);
    sun.setColorAt(0, QColor(255, 236, 200, 230));
    sun.setColorAt(1, QColor(255, 236, 200, 0));
    p.fillRect(image.rect(), sun);
    // Three ridges of dunes, darker towards the front.
    const QColor dunes[] = {QColor(0xb8, 0x6b, 0x4f), QColor(0x8a, 0x48, 0x3a),
                            QColor(0x4e, 0x2a, 0x2e)};
    // Each ridge stands 120 pixels lower than the one before, at 700, 820 and 940, and is painted
    // over it.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath ridge;
        const double base = 700 + layer * 120;
        ridge.moveTo(0, base);
        // Nine curves of 240 pixels start and end at the base height, the last running past the
        // right edge so that no gap shows there. The control point cycles through 90 and 40 pixels
        // above the base and 10 below it; the layer shifts the cycle so the crests do not line up.
        for (int x = 0; x <= 1920; x += 240)
            ridge.quadTo(x + 120, base - 90 + ((x / 240 + layer) % 3) * 50, x + 240, base);
        // Closes the shape along the bottom edge, so the fill reaches down from the ridge to the
        // end of the picture.
        ridge.lineTo(1920, 1080);
        ridge.lineTo(0, 1080);
        p.fillPath(ridge, dunes[layer]);
    }
    return image;
}

// Artwork URLs contain the server's address and port, so the server must already be listening,
// which its constructors see to. The username and password stay at the account's defaults.
void serveShowcase(FakeProvider &server, const QString &base) {
    const QString art = server.base() + QStringLiteral("/art/");
    FakeAccount account;
    QJsonArray live;
    for (int i = 0; i < int(std::size(channelNames)); ++i) {
        const QString name = QString::fromUtf8(channelNames[i]);
        // Artwork is routed from the server's root and not under the account's base path. The same
        // path, joined to the server's address, is what the listing sends to the client.
        const QString path = QStringLiteral("/art/logo%1.png").arg(i + 1);
        server.route(path, bytes(logo(name, i), "image/png"));
        // The number and stream id count from 1, while the tables count from 0. The remainder test
        // leaves the third, sixth, ninth channel and so on without an archive.
        live.append(QJsonObject{{"num", i + 1},
                                {"name", name},
                                {"stream_type", "live"},
                                {"stream_id", i + 1},
                                {"stream_icon", server.base() + path},
                                {"epg_channel_id", QStringLiteral("ch%1").arg(i + 1)},
                                {"added", QString::number(1700000000 + i)},
                                {"category_id", QString::number(channelGroups[i] + 1)},
                                // Most channels keep three days to watch again.
                                {"tv_archive", i % 3 == 2 ? 0 : 1},
                                {"tv_archive_duration", i % 3 == 2 ? 0 : 3}});
    }
    // Built here and not with categories(), which skips the first entry: liveGroups has no
    // placeholder, so "News" at position 0 must be served as id 1.
    QJsonArray liveCategories;
    for (int i = 0; i < int(std::size(liveGroups)); ++i)
        liveCategories.append(QJsonObject{{"category_id", QString::number(i + 1)},
                                          {"category_name", liveGroups[i]},
                                          {"parent_id", 0}});

    QJsonArray vod;
    for (int i = 0; i < int(std::size(movies)); ++i) {
        const Title &m = movies[i];
        const QString path = QStringLiteral("/art/movie%1.png").arg(i + 1);
        server.route(path, bytes(poster(QString::fromUtf8(m.name), m.year, i), "image/png"));
        // Ids start at 5000 and are used again for the detail answers below. Each movie was added
        // a day before the previous one, so the table runs from newest to oldest.
        vod.append(QJsonObject{{"num", i + 1},
                               {"name", QStringLiteral("%1 (%2)").arg(m.name).arg(m.year)},
                               {"stream_type", "movie"},
                               {"stream_id", 5000 + i},
                               {"stream_icon", server.base() + path},
                               {"rating", QString::number(m.rating)},
                               {"added", QString::number(1710000000 - i * 86400)},
                               {"category_id", QString::number(m.category)},
                               {"container_extension", "mp4"}});
    }
    QJsonArray shows;
    for (int i = 0; i < int(std::size(series)); ++i) {
        const Title &s = series[i];
        const QString path = QStringLiteral("/art/series%1.png").arg(i + 1);
        // The offset of 3 gives a series other colours and another light than the movie at the
        // same position.
        server.route(path, bytes(poster(QString::fromUtf8(s.name), s.year, i + 3), "image/png"));
        shows.append(QJsonObject{{"num", i + 1},
                                 {"name", s.name},
                                 {"series_id", 700 + i},
                                 {"cover", server.base() + path},
                                 {"releaseDate", QStringLiteral("%1-03-01").arg(s.year)},
                                 {"rating", QString::number(s.rating)},
                                 {"last_modified", QString::number(1720000000 - i * 86400)},
                                 {"category_id", QString::number(s.category)}});
    }
    // The keys are the values of the request's "action" parameter. A list missing here would be
    // answered with an empty array.
    account.answers.insert(QStringLiteral("get_live_categories"),
                           FakeAccount::json(json(liveCategories)));
    account.answers.insert(QStringLiteral("get_live_streams"), FakeAccount::json(json(live)));
    // The 4 is the length of movieGroups with its placeholder and has to grow with the table; the
    // same holds for seriesGroups below.
    account.answers.insert(QStringLiteral("get_vod_categories"),
                           FakeAccount::json(json(categories(movieGroups, 4))));
    account.answers.insert(QStringLiteral("get_vod_streams"), FakeAccount::json(json(vod)));
    account.answers.insert(QStringLiteral("get_series_categories"),
                           FakeAccount::json(json(categories(seriesGroups, 4))));
    account.answers.insert(QStringLiteral("get_series"), FakeAccount::json(json(shows)));
    for (int i = 0; i < int(std::size(movies)); ++i) {
        // Must match the key that serveAccount() builds from the action and the vod_id, such as
        // "get_vod_info:5000" for the first movie.
        const QString key = QStringLiteral("get_vod_info:%1").arg(5000 + i);
        const About &about = movieDetails[i];
        // Movie 5002 is still listed with its poster, but asking for its details gives a 503 with
        // an empty object as the body.
        if (about.minutes == 0) {
            Response failure = FakeAccount::json("{}");
            failure.status = 503;
            account.answers.insert(key, failure);
            continue;
        }
        // Empty texts are sent as empty strings, so movie 5004 has a blank director and cast and a
        // length of 91 * 60 = 5460 seconds. The year and rating come from movies, so they agree
        // with the listing.
        QJsonObject info{{"genre", about.genre},
                         {"director", about.director},
                         {"cast", about.cast},
                         {"duration_secs", about.minutes * 60},
                         {"releasedate", QStringLiteral("%1-09-14").arg(movies[i].year)},
                         {"rating", QString::number(movies[i].rating)}};
        if (about.plot) info.insert(QStringLiteral("plot"), about.plot);
        account.answers.insert(key, FakeAccount::json(json(QJsonObject{{"info", info}})));
    }
    // Two seasons of every series: four episodes, then three.
    for (int i = 0; i < int(std::size(series)); ++i) {
        // An object keyed by the season number as text, with an array of episodes under each key.
        QJsonObject seasons;
        for (int season = 1; season <= 2; ++season) {
            // The count is 5 - season. The ids stay distinct because season and episode are single
            // digits: series index 2, season 1, episode 3 is 90213, titled with entry (2 + 4 + 3)
            // % 8 = 1, "The Crossing".
            QJsonArray episodes;
            for (int number = 1; number <= 5 - season; ++number)
                episodes.append(QJsonObject{
                    {"id", QString::number(90000 + i * 100 + season * 10 + number)},
                    {"episode_num", number},
                    {"title", episodeTitles[(i + season * 4 + number) % std::size(episodeTitles)]},
                    {"container_extension", "mp4"}});
            seasons.insert(QString::number(season), episodes);
        }
        account.answers.insert(QStringLiteral("get_series_info:%1").arg(700 + i),
                               FakeAccount::json(json(QJsonObject{{"episodes", seasons}})));
    }
    // Generated once, at this call. The programmes do not move along with the clock afterwards, so
    // a server that runs for long ends up with a guide in the past.
    account.guide = bytes(guide(), "application/xml");
    // Comes last because the account is moved away here and the handlers keep their own copy;
    // answers have to be added before this.
    server.serveAccount(std::move(account), base);
}

} // namespace jel::test
