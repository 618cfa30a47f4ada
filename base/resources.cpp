// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/resources.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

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

// Built once: the resource tree does not change while the program runs.
class Index {
public:
    Index() {
        QDirIterator types(QStringLiteral(":/"), QDir::Dirs | QDir::NoDotAndDotDot);
        while (types.hasNext()) {
            const QFileInfo type(types.next());
            QDirIterator files(type.filePath(), QDir::Files);
            while (files.hasNext()) {
                const QFileInfo file(files.next());
                const QString name =
                    file.completeBaseName().isEmpty() ? file.fileName() : file.completeBaseName();
                entries_.insert(Key(type.fileName(), name), Entry{file.filePath(), name, {}, false});
            }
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
