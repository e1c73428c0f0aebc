#include "keyboardreturn.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <memory>

using namespace jel;

namespace {

// A page of three controls, off while `off`, with a dialog's stand-in outside the page.
const QByteArray scene =
    "import QtQuick\n"
    "Item {\n"
    "    width: 400; height: 300\n"
    "    property bool off: false\n"
    "    FocusScope {\n"
    "        objectName: 'page'\n"
    "        width: 400; height: 200\n"
    "        Row {\n"
    "            Item { objectName: 'light'; width: 50; height: 50; enabled: !off }\n"
    "            Item { objectName: 'dark'; width: 50; height: 50; enabled: !off }\n"
    "            Item { objectName: 'choose'; width: 50; height: 50; enabled: !off }\n"
    "        }\n"
    "    }\n"
    "    FocusScope {\n"
    "        objectName: 'dialog'\n"
    "        y: 200; width: 400; height: 100\n"
    "        Item { objectName: 'entry'; width: 50; height: 50; focus: true }\n"
    "    }\n"
    "}\n";

struct Page {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    KeyboardReturn keys;

    Page() {
        QQmlComponent component(&engine);
        component.setData(scene, QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        root->setParentItem(window.contentItem());
        keys.setArea(item("page"));
        keys.setFallback(item("choose"));
        window.show();
    }
    QQuickItem *item(const char *name) {
        return root->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    void setOff(bool off) { root->setProperty("off", off); }
    [[nodiscard]] QQuickItem *focused() const { return window.activeFocusItem(); }
};

} // namespace

class TestKeyboardReturn : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The page is busy, its controls off, and a dialog takes the keyboard and closes: the
    // keyboard goes back to the control that had it.
    void backFromADialog() {
        Page p;
        p.item("dark")->forceActiveFocus(Qt::TabFocusReason);
        p.keys.setHeld(true);
        p.setOff(true);
        p.item("entry")->forceActiveFocus(Qt::TabFocusReason);
        p.item("dialog")->setVisible(false);
        p.setOff(false);
        QVERIFY(!p.item("dark")->hasActiveFocus());
        p.keys.setHeld(false);
        QCOMPARE(p.focused(), p.item("dark"));
    }

    // The wait may end before the controls come back on: the keyboard waits for them.
    void backOnceTheControlIsOn() {
        Page p;
        p.item("dark")->forceActiveFocus(Qt::TabFocusReason);
        p.keys.setHeld(true);
        p.setOff(true);
        p.item("entry")->forceActiveFocus(Qt::TabFocusReason);
        p.item("dialog")->setVisible(false);
        p.keys.setHeld(false);
        QVERIFY(!p.item("dark")->hasActiveFocus());
        p.setOff(false);
        QCOMPARE(p.focused(), p.item("dark"));
    }

    // Gone from the page meanwhile: to the fallback.
    void toTheFallbackWhenTheControlIsHidden() {
        Page p;
        p.item("dark")->forceActiveFocus(Qt::TabFocusReason);
        p.keys.setHeld(true);
        p.item("dark")->setVisible(false);
        p.keys.setHeld(false);
        QCOMPARE(p.focused(), p.item("choose"));
    }

    // A keyboard never on the page is not brought to it.
    void nothingToGiveBack() {
        Page p;
        p.item("entry")->forceActiveFocus(Qt::TabFocusReason);
        p.keys.setHeld(true);
        p.item("dialog")->setVisible(false);
        p.keys.setHeld(false);
        QVERIFY(!p.item("page")->hasActiveFocus());
    }

    // On another control, or on a dialog still open, it stays.
    void staysOnAControl_data() {
        QTest::addColumn<QString>("now");
        QTest::newRow("another control of the page") << "light";
        QTest::newRow("a dialog") << "entry";
    }
    void staysOnAControl() {
        QFETCH(QString, now);
        Page p;
        p.item("dark")->forceActiveFocus(Qt::TabFocusReason);
        p.keys.setHeld(true);
        p.item(qPrintable(now))->forceActiveFocus(Qt::TabFocusReason);
        p.keys.setHeld(false);
        QCOMPARE(p.focused(), p.item(qPrintable(now)));
        QCOMPARE(p.keys.control(), now == u"light" ? p.item("light") : p.item("dark"));
    }
};

QTEST_MAIN(TestKeyboardReturn)
#include "tst_keyboardreturn.moc"
