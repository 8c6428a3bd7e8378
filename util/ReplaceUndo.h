#pragma once

#include "platform/system/NewFile.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <optional>

namespace QUASTSAMMLUNG {

class FileReplace;

// The way back from one replace, open for as long as this is held: the old
// file is kept open, so that its bytes stay readable after the new file
// took its name, however large it is; where there was no old file, the way
// back removes the new one. It is taken only while the file is still the
// one written (the same file, size, time of the last change and bytes), so
// that nobody's later change is lost, and only once. FileReplace makes it.
class ReplaceUndo {
public:
    ReplaceUndo() = default;
    ReplaceUndo(ReplaceUndo&&) = default;
    ReplaceUndo& operator=(ReplaceUndo&&) = default;

    // Whether Undo can be tried.
    bool Offered() const;

    // Why the system could not keep the old file, in German; empty when
    // Undo is offered or was not asked for.
    QString WhyNotOffered() const;

    bool HadOldFile() const { return hadOldFile_; }

    // Puts the old file back through the same replace, its bytes, mode
    // (the read-only mark too), owner, group and attributes as the replace
    // keeps them, or removes the file where there was none. Throws Refusal,
    // changing nothing, when the file is no longer as written, and
    // FileError when a step fails; the way back is closed afterwards.
    void Undo();

private:
    friend class FileReplace;

    // What tells the bytes written from any others; fast enough not to
    // slow the replace by much.
    static constexpr QCryptographicHash::Algorithm BytesHash = QCryptographicHash::Blake2b_256;

    void RequireAsWritten(FileReplace& current) const;
    void PutOldFileBack(FileReplace& current);

    QString path_;
    QString within_;
    bool hadOldFile_ = false;
    bool open_ = false;
    SystemCalls::KeptFile kept_;
    std::optional<SystemCalls::FileState> written_;
    QByteArray writtenHash_;
};

}  // namespace QUASTSAMMLUNG
