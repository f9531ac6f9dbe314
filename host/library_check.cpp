/*
 * Reads the whole file into memory and checks its ELF headers without mapping or running it. The
 * checks go from the outside in: file, ELF header, the two header tables, then each segment, and
 * the first failure is returned as text. Each step relies on the ones before it, so their order
 * matters.
 */
#include "host/library_check.h"

#include <QFile>
#include <QFileInfo>

#include <elf.h>
#include <cstring>

namespace korvi::host {
namespace {

// Written without offset + length, which could wrap around in 64 bits for a damaged header. With
// size 100, offset 90 and length 20, 20 <= 10 is false.
bool within(quint64 offset, quint64 length, quint64 size) { return offset <= size && length <= size - offset; }

#if defined(__x86_64__)
constexpr Elf64_Half kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half kMachine = EM_AARCH64;
#else
constexpr Elf64_Half kMachine = EM_NONE;  // not checked
#endif

}  // namespace

QString checkLibraryFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("the file does not exist");
    if (!info.isFile()) return QStringLiteral("not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    const quint64 size = quint64(file.size());
    const QByteArray bytes = file.readAll();
    if (quint64(bytes.size()) != size) return QStringLiteral("the file could not be read whole");

    Elf64_Ehdr header;
    if (size < sizeof header) return QStringLiteral("the file is too short to be a library (%1 bytes)").arg(size);
    std::memcpy(&header, bytes.constData(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return QStringLiteral("not an ELF library");
    if (header.e_ident[EI_CLASS] != ELFCLASS64) return QStringLiteral("not a 64-bit library");
    if (header.e_type != ET_DYN) return QStringLiteral("not a shared library");
    if (kMachine != EM_NONE && header.e_machine != kMachine) return QStringLiteral("built for another processor");
    if (header.e_phentsize != sizeof(Elf64_Phdr) ||
        !within(header.e_phoff, quint64(header.e_phnum) * sizeof(Elf64_Phdr), size))
        return QStringLiteral("the file is cut short (program headers past its end)");
    // An offset of 0 means there is no section table, which is valid because loading goes by the
    // program headers.
    if (header.e_shoff != 0 && !within(header.e_shoff, quint64(header.e_shnum) * header.e_shentsize, size))
        return QStringLiteral("the file is cut short (section headers past its end; %1 bytes)").arg(size);
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        // Copied out because the table's offset comes from the file and may not be aligned for
        // direct access.
        std::memcpy(&segment, bytes.constData() + header.e_phoff + quint64(i) * sizeof segment, sizeof segment);
        if (segment.p_type != PT_NULL && !within(segment.p_offset, segment.p_filesz, size))
            return QStringLiteral("the file is cut short (segment %1 ends at byte %2 of %3)")
                .arg(i)
                .arg(segment.p_offset + segment.p_filesz)
                .arg(size);
    }
    return {};
}

}  // namespace korvi::host
