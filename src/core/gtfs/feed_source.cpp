#include "gtfs/feed_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace ruvitrax::gtfs {

struct FeedSource::Zip {
    zip_t* archive = nullptr;
    ~Zip() {
        if (archive)
            zip_discard(archive);
    }
    // The entry of a feed file: at the top, else the first one of that name in a folder.
    zip_int64_t locate(const QString& name) const {
        const QByteArray bytes = name.toUtf8();
        zip_int64_t index = zip_name_locate(archive, bytes.constData(), 0);
        if (index < 0)
            index = zip_name_locate(archive, bytes.constData(), ZIP_FL_NODIR);
        return index;
    }
};

FeedSource::FeedSource() = default;
FeedSource::~FeedSource() = default;

bool FeedSource::open(const QString& path, QString* error) {
    const QFileInfo info(path);
    if (info.isDir()) {
        folder_ = info.absoluteFilePath();
        return true;
    }
    if (!info.isFile()) {
        if (error)
            *error = QStringLiteral("%1 does not exist").arg(path);
        return false;
    }
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        if (error)
            *error = QStringLiteral("%1 is not a readable zip file (%2)")
                         .arg(path, QString::fromUtf8(zip_error_strerror(&zipError)));
        zip_error_fini(&zipError);
        return false;
    }
    zip_ = std::make_unique<Zip>();
    zip_->archive = archive;
    return true;
}

bool FeedSource::hasFile(const QString& name) const {
    return fileSize(name) >= 0;
}

qint64 FeedSource::fileSize(const QString& name) const {
    if (!zip_) {
        const QFileInfo info(QDir(folder_).filePath(name));
        return info.isFile() ? info.size() : -1;
    }
    const zip_int64_t index = zip_->locate(name);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(zip_->archive, zip_uint64_t(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        return -1;
    return qint64(stat.size);
}

bool FeedSource::readFile(const QString& name, QByteArray& bytes, QString* error) const {
    if (!zip_) {
        QFile file(QDir(folder_).filePath(name));
        if (!file.exists()) {
            if (error)
                *error = QStringLiteral("the feed has no %1").arg(name);
            return false;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("%1 cannot be read: %2").arg(name, file.errorString());
            return false;
        }
        bytes = file.readAll();
        return true;
    }
    const qint64 size = fileSize(name);
    if (size < 0) {
        if (error)
            *error = QStringLiteral("the feed has no %1").arg(name);
        return false;
    }
    zip_file_t* file = zip_fopen_index(zip_->archive, zip_uint64_t(zip_->locate(name)), 0);
    bool ok = file != nullptr;
    if (ok) {
        bytes.resize(size);
        qint64 done = 0;
        while (ok && done < size) {
            const zip_int64_t got = zip_fread(file, bytes.data() + done, zip_uint64_t(size - done));
            ok = got > 0;
            done += ok ? got : 0;
        }
        zip_fclose(file);
    }
    if (!ok && error)
        *error = QStringLiteral("%1 cannot be read from the zip file: %2")
                     .arg(name, QString::fromUtf8(zip_strerror(zip_->archive)));
    return ok;
}

} // namespace ruvitrax::gtfs
