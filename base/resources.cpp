// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/resources.h"

#include <QFile>
#include <QHash>
#include <QResource>

#include <mutex>

namespace mivora {

namespace {

struct Entry {
    QString path; // ":/TYPE/NAME"
    QString name; // NAME as spelled in the resource file
    QByteArray data;
    bool loaded = false;
};

QString Key(const QString& type, const QString& name) {
    return type.toCaseFolded() + u'/' + name.toCaseFolded();
}

// QResource keeps the listing of a folder apart from the files' bytes; its listing is protected.
class Folder : public QResource {
public:
    using QResource::children;
    using QResource::QResource;
};

// Built once: the resource tree does not change while the program runs. Only names are read:
// asking a file of the tree anything (QFileInfo's type or size) reads the head of its bytes, and
// the tree holds every voice clip, most of which a day's announcements never play.
class Index {
public:
    Index() {
        for (const QString& type : Folder(QStringLiteral(":/")).children())
            for (const QString& file : Folder(QStringLiteral(":/") + type).children()) {
                // A name's extension is not part of it; a folder inside a type is listed too and
                // reads as empty.
                const qsizetype dot = file.lastIndexOf(u'.');
                const QString name = dot > 0 ? file.left(dot) : file;
                entries_.insert(Key(type, name),
                                Entry{QStringLiteral(":/%1/%2").arg(type, file), name, {}, false});
            }
    }

    QByteArray Find(const QString& type, const QString& name) {
        const std::lock_guard lock(mutex_);
        auto it = entries_.find(Key(type, name));
        if (it == entries_.end())
            return {};
        if (!it->loaded) {
            QFile file(it->path);
            if (file.open(QIODevice::ReadOnly))
                it->data = file.readAll();
            it->loaded = true;
        }
        return it->data;
    }

    QStringList Names(const QString& type) {
        const std::lock_guard lock(mutex_);
        const QString prefix = type.toCaseFolded() + u'/';
        QStringList names;
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
            if (it.key().startsWith(prefix))
                names << it->name;
        names.sort();
        return names;
    }

private:
    std::mutex mutex_;
    QHash<QString, Entry> entries_;
};

Index& TheIndex() {
    static Index index;
    return index;
}

} // namespace

QByteArray FindResource(const QString& type, const QString& name) {
    return TheIndex().Find(type, name);
}

QStringList ResourceNames(const QString& type) {
    return TheIndex().Names(type);
}

} // namespace mivora
