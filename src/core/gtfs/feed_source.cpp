/*
 * Reads the files of a feed either straight from a folder or from a zip archive through libzip,
 * depending on what open found at the path. A successful open sets folder_ for a folder or zip_
 * for an archive. fileSize, hasFile and readFile choose their branch by whether zip_ is set, so
 * open must succeed before their answers mean anything. Every read is bounded by sizeLimit_, and
 * readFile turns an allocation failure in either branch into an ordinary false with a reason.
 */
#include "gtfs/feed_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <memory>
#include <new>

namespace ruvitrax::gtfs {

// Holds the open archive so its libzip handle goes away with the FeedSource; zip_discard closes it
// without writing anything, which fits the read-only open.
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
        // A negative index means not found; the second lookup with ZIP_FL_NODIR ignores the folder
        // part of entry names, so "stops.txt" also finds "feed/stops.txt".
        if (index < 0)
            index = zip_name_locate(archive, bytes.constData(), ZIP_FL_NODIR);
        return index;
    }
};

FeedSource::FeedSource() = default;
FeedSource::~FeedSource() = default;

bool FeedSource::open(const QString& path, QString* error) {
    const QFileInfo info(path);
    // A folder is only remembered; whether its files exist is checked each time one is asked for.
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
    // On failure libzip puts a plain error code in code; it is wrapped in a zip_error_t only to
    // get its text, and that wrapper is released again with zip_error_fini.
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
    // zip_ is set only after libzip succeeded, so a failed open leaves the source without an
    // archive.
    zip_ = std::make_unique<Zip>();
    zip_->archive = archive;
    return true;
}

bool FeedSource::hasFile(const QString& name) const {
    // A file counts as present only when its size can be learned, so a zip entry whose directory
    // gives no valid size is treated as missing.
    return fileSize(name) >= 0;
}

qint64 FeedSource::fileSize(const QString& name) const {
    if (!zip_) {
        const QFileInfo info(QDir(folder_).filePath(name));
        return info.isFile() ? info.size() : -1;
    }
    const zip_int64_t index = zip_->locate(name);
    zip_stat_t stat;
    // A missing entry, a failed stat, or a stat without a valid size field all give -1.
    if (index < 0 || zip_stat_index(zip_->archive, zip_uint64_t(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        return -1;
    return qint64(stat.size);
}

void FeedSource::setFileSizeLimit(qint64 bytes) {
    sizeLimit_ = bytes;
}

QString FeedSource::tooLarge(const QString& name) const {
    return QStringLiteral("%1 holds more than %2 bytes, more than an import takes")
        .arg(name)
        .arg(sizeLimit_);
}

bool FeedSource::readFile(const QString& name, QByteArray& bytes, QString* error) const {
    // Clears bytes as well, so a caller never sees part of a file after a false.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        bytes.clear();
        return false;
    };
    // Memory runs out before the limit when the machine has less; that is a reason too.
    try {
        return zip_ ? readZipEntry(name, bytes, error) : readFolderFile(name, bytes, error);
    } catch (const std::bad_alloc&) {
        return fail(QStringLiteral("%1 does not fit into the memory").arg(name));
    }
}

bool FeedSource::readFolderFile(const QString& name, QByteArray& bytes, QString* error) const {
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
    if (file.size() > sizeLimit_) {
        if (error)
            *error = tooLarge(name);
        return false;
    }
    bytes = file.readAll();
    return true;
}

bool FeedSource::readZipEntry(const QString& name, QByteArray& bytes, QString* error) const {
    const zip_int64_t index = zip_->locate(name);
    if (index < 0) {
        if (error)
            *error = QStringLiteral("the feed has no %1").arg(name);
        return false;
    }
    // The unique_ptr closes the entry with zip_fclose on every return, including when a resize
    // below throws std::bad_alloc up to readFile.
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
        zip_fopen_index(zip_->archive, zip_uint64_t(index), 0), zip_fclose);
    if (!file) {
        if (error)
            *error = QStringLiteral("%1 cannot be read from the zip file: %2")
                         .arg(name, QString::fromUtf8(zip_strerror(zip_->archive)));
        return false;
    }
    // The size the zip directory declares may be anything; only what the entry really holds
    // is read, piece by piece, up to the limit.
    constexpr qint64 kPiece = 1 << 20;
    bytes.clear();
    for (;;) {
        const qint64 done = bytes.size();
        // The check comes before each read, so an entry of exactly sizeLimit_ bytes is accepted
        // because its final read returns 0, while one byte more fails on the next turn; at most
        // one piece beyond the limit is held.
        if (done > sizeLimit_) {
            bytes.clear();
            if (error)
                *error = tooLarge(name);
            return false;
        }
        // Grows by one piece ahead of the read, then shrinks to what was really read; e.g. a 2.5
        // MiB entry reads 1 MiB, 1 MiB, 0.5 MiB, then 0 and stops.
        bytes.resize(done + kPiece);
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + done, zip_uint64_t(kPiece));
        if (got < 0) {
            bytes.clear();
            if (error)
                *error = QStringLiteral("%1 cannot be read from the zip file after %2 bytes: %3")
                             .arg(name)
                             .arg(done)
                             .arg(QString::fromUtf8(zip_file_strerror(file.get())));
            return false;
        }
        bytes.resize(done + got);
        // Only a read of zero bytes ends the entry; a short read just goes on to the next piece.
        if (got == 0)
            break;
    }
    // Drops the spare capacity left over from the last piece.
    bytes.squeeze();
    return true;
}

} // namespace ruvitrax::gtfs
