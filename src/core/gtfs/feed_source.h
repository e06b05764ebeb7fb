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
    // The whole file; false with a reason in `error` when it is missing or cannot be read.
    bool readFile(const QString& name, QByteArray& bytes, QString* error) const;
    // The size of the file in bytes (uncompressed), -1 when missing.
    qint64 fileSize(const QString& name) const;

private:
    struct Zip;
    QString folder_;
    std::unique_ptr<Zip> zip_;
};

} // namespace ruvitrax::gtfs
