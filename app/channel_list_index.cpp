/*
 * Wraps a map in one global object that is made on first use. Nothing is locked, so making, using
 * and freeing it belong on the same thread.
 */
#include "channel_list_index.h"

namespace {

ChnanelListDataBase *g_index = nullptr;

} // namespace

void ChnanelListDataBase::Insert(const QString &name, const QString &folder) {
    folders_.insert(name, folder);
}

void ChnanelListDataBase::Remove(const QString &name) {
    folders_.remove(name);
}

QString ChnanelListDataBase::Value(const QString &name) const {
    return folders_.value(name);
}

qint64 ChnanelListDataBase::Count() const {
    return folders_.size();
}

QMap<QString, QString> ChnanelListDataBase::GetMap() const {
    return folders_;
}

ChnanelListDataBase *CreateChnanelListDataBase() {
    return GetChnanelListDataBase();
}

ChnanelListDataBase *GetChnanelListDataBase() {
    if (g_index == nullptr) {
        g_index = new ChnanelListDataBase;
    }
    return g_index;
}

// Pointers handed out earlier dangle after this. The reset to null makes a second call harmless
// and lets the next Get build a new, empty index.
void FreeChnanelListDataBase() {
    delete g_index;
    g_index = nullptr;
}
