/*
 * Lists a folder's entries matching a wildcard mask once, when the iterator is made, then steps
 * through them. The constructor splits the pattern, reads and sorts the entries; Siguiente
 * advances actual_ from -1 and copies each name into nombre_, which Ruta joins to the folder text
 * as given.
 */
#include "enginelib/base/TIteradorFitx.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "enginelib/base/Path.h"

TIteradorFitx::TIteradorFitx(const char* pattern) {
    std::string text = pattern ? pattern : "";
    size_t split = text.size();
    while (split > 0 && !Path::IsSeparator(text[split - 1])) --split;
    carpeta_ = text.substr(0, split);
    std::string mask = text.substr(split);
    if (mask.empty() || mask == "*.*") mask = "*";

    const std::string folder = carpeta_.empty() ? std::string(".") : Path::Resolve(carpeta_);
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    legible_ = true;
    while (struct dirent* e = ::readdir(d)) {
        if (!Path::WildcardMatch(mask.c_str(), e->d_name)) continue;
        Entrada entry{e->d_name, false};
        struct stat st;
        std::string full = folder + (folder.back() == '/' ? "" : "/") + entry.nombre;
        // stat uses the resolved path; a failed stat counts the entry as not a folder.
        entry.carpeta = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        entradas_.push_back(std::move(entry));
    }
    ::closedir(d);

    auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
    std::sort(entradas_.begin(), entradas_.end(), [&](const Entrada& a, const Entrada& b) {
        int ra = rank(a.nombre), rb = rank(b.nombre);
        if (ra != rb) return ra < rb;
        int c = Dstrcmpi(a.nombre.c_str(), b.nombre.c_str());
        // Names equal ignoring case fall back to a case-sensitive comparison, so the order is
        // always the same.
        return c != 0 ? c < 0 : a.nombre < b.nombre;
    });
}

bool TIteradorFitx::Siguiente() {
    // Past the end, actual_ stays at the count, so EsCarpeta gives false and later calls keep
    // failing.
    if (actual_ + 1 >= int(entradas_.size())) {
        actual_ = int(entradas_.size());
        nombre_.Empty();
        return false;
    }
    ++actual_;
    nombre_ = entradas_[size_t(actual_)].nombre.c_str();
    return true;
}

DString TIteradorFitx::Ruta() const {
    DString path(carpeta_.c_str());
    path << nombre_;
    return path;
}
