// The channel-list index: the process-wide map from a saved channel list's
// name to its folder, ordered by name (exact comparison of the UTF-16 code
// units). Used on the GUI thread only.
#ifndef TAVELLO_APP_CHANNEL_LIST_INDEX_H
#define TAVELLO_APP_CHANNEL_LIST_INDEX_H

#include <QMap>
#include <QObject>
#include <QString>

class ChnanelListDataBase : public QObject {
    Q_OBJECT

public:
    ChnanelListDataBase() = default;

    // Inserts the name, or replaces its folder.
    void Insert(const QString &name, const QString &folder);
    void Remove(const QString &name);
    // The folder, empty for a name not in the index.
    QString Value(const QString &name) const;
    qint64 Count() const;
    QMap<QString, QString> GetMap() const;

private:
    QMap<QString, QString> folders_;
};

// Makes the process-wide index (the existing one when there is one) and
// returns it.
ChnanelListDataBase *CreateChnanelListDataBase();
// The index, made first when there is none.
ChnanelListDataBase *GetChnanelListDataBase();
void FreeChnanelListDataBase();

#endif
