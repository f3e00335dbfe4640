/*
 * A process-wide store of decoded images keyed by string, built on an LRU index that also counts
 * bytes per entry. Every public method takes the same mutex, so Trim runs only under the lock Add
 * already holds. Add charges each image its bits plus alpha size and then trims. Trim and
 * DropUnheld look at each shared_ptr's use count: Trim skips images still held outside the cache,
 * while DropUnheld drops every image that is not.
 */
#include "uiengine/core/TPDAUIEngineImageCache.h"

#include "enginelib/draw/TDibIG.h"

TPDAUIEngineImageCache& TPDAUIEngineImageCache::Shared()
{
    static TPDAUIEngineImageCache cache;
    return cache;
}

std::shared_ptr<TDibIG> TPDAUIEngineImageCache::Find(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto* entry = entries_.Find(key);
    return entry ? entry->value : nullptr;
}

void TPDAUIEngineImageCache::Add(const std::string& key, const std::shared_ptr<TDibIG>& image)
{
    if (!image)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.Put(key, image, size_t(image->BitsSize()) + size_t(image->AlphaSize()));
    Trim();
}

void TPDAUIEngineImageCache::Forget(const TDibIG* image)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->value.get() == image ? entries_.Erase(it) : std::next(it);
}

void TPDAUIEngineImageCache::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.Clear();
}

void TPDAUIEngineImageCache::DropUnheld()
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->value.use_count() > 1 ? std::next(it) : entries_.Erase(it);
}

int TPDAUIEngineImageCache::GetCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return int(entries_.Count());
}

size_t TPDAUIEngineImageCache::GetMemoryUsed() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.Bytes();
}

void TPDAUIEngineImageCache::Trim()
{
    // Images that stores still hold cost nothing extra; the rest go oldest first.
    auto it = entries_.end();
    // When every remaining entry is held, the walk stops at begin and the bytes may stay above
    // MaxBytes. Erase returns the position after the removed entry, so the next --it moves on to
    // the entry before it.
    while (entries_.Bytes() > MaxBytes && it != entries_.begin()) {
        --it;
        if (it->value.use_count() > 1)
            continue;
        it = entries_.Erase(it);
    }
}
