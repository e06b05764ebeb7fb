#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace ruvitrax::gtfs {

// Where the files of a feed come from: a folder or a zip file. In a zip file, the files may
// also stand in one folder inside it (as when the folder itself was zipped).
class FeedSource {
public:
    // Opens a folder or a zip file; false with a reason in `error` when neither can be read.
    bool open(const QString& path, QString* error);
    FeedSource();
    ~FeedSource();
    FeedSource(const FeedSource&) = delete;
    FeedSource& operator=(const FeedSource&) = delete;

    bool hasFile(const QString& name) const;
    // The whole file; false with a reason in `error` when it is missing, cannot be read, holds
    // more than the size limit or does not fit into the memory.
    bool readFile(const QString& name, QByteArray& bytes, QString* error) const;
    // The size of the file in bytes (uncompressed), -1 when missing. In a zip file this is
    // the size its directory declares, which only a reading shows to be true.
    qint64 fileSize(const QString& name) const;

    // The largest file that readFile takes.
    static constexpr qint64 kDefaultFileSizeLimit = qint64(2) << 30;
    void setFileSizeLimit(qint64 bytes);

private:
    bool readFolderFile(const QString& name, QByteArray& bytes, QString* error) const;
    bool readZipEntry(const QString& name, QByteArray& bytes, QString* error) const;
    QString tooLarge(const QString& name) const;

    struct Zip;
    QString folder_;
    std::unique_ptr<Zip> zip_;
    qint64 sizeLimit_ = kDefaultFileSizeLimit;
};

} // namespace ruvitrax::gtfs
