#pragma once
// Something that can be disposed of.

namespace zemdo {

class IFDisposable {
public:
    virtual ~IFDisposable() = default;
    virtual void dispose() = 0;
};

}  // namespace zemdo
