/*
 * Builds play-list entries around one record made from the given texts, empties the three shared
 * play lists under a single lock, and fills the logo table that two dialogs' tests share.
 */
#include "overlay_entries.h"

#include "play_list_mutex.h"
#include "play_list_stores.h"

#include <QTest>

Entry MakeEntry(const RecordTexts &texts) {
    Entry entry(NewPlaylistItem());
    // The item the new entry came with is freed before its pointer is overwritten, or it would
    // leak; release() then gives the record up to the entry.
    FreeChannelsItem(entry->pChannelsItem);
    entry->pChannelsItem = MakeRecord(texts).release();
    entry->pServiceInfo->m_stService.m_dwServiceId = 0x100;
    return entry;
}

void EmptyStores() {
    PlayListLock lock;
    GetCurrentPlayListDataBase()->ClearNode();
    GetOriginalPlayListDataBase()->ClearNode();
    GetCustomPlayListDataBase()->ClearNode();
}

void AddLogoRuleRows(const char *name) {
    QTest::addColumn<QByteArray>("logo");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("text");
    QTest::newRow("tile") << QByteArray("Das-Erste.png") << true << QString();
    QTest::newRow("no logo name") << QByteArray() << false << QString::fromUtf8(name);
    QTest::newRow("default logo") << QByteArray("DefaultLogo.png") << false
                                  << QString::fromUtf8(name);
    QTest::newRow("missing file") << QByteArray("Missing.png") << false << QString();
}
