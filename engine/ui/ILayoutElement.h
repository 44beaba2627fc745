#pragma once
// The interfaces of the layout system. A rebuild (LayoutRebuilder) asks every layout element of a tree for its
// input, children before parents, horizontally first; then every layout controller sets its rects, parents
// before children; then the same for the vertical axis. Sizes are in the parent's local units.

#include "engine/core/Type.h"

namespace engine {

// Something that has a minimum, preferred and flexible size. A negative value means "no opinion": the
// component with the highest priority that has one wins (LayoutUtility).
class ILayoutElement {
    ENGINE_INTERFACE(ILayoutElement)
public:
    virtual ~ILayoutElement() = default;
    // Works out the horizontal values; called before any width is read in a rebuild.
    virtual void CalculateLayoutInputHorizontal() = 0;
    // Works out the vertical values; called after every horizontal layout of the rebuild is done.
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    // Share of the extra space this element takes; 0 takes none.
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    // Higher wins over lower when several components of one object give a value.
    virtual int layoutPriority() const = 0;
};

// Something that sets rects: its own (a self controller) or its children's (a layout group).
class ILayoutController {
    ENGINE_INTERFACE(ILayoutController)
public:
    virtual ~ILayoutController() = default;
    // Sets the horizontal placement and sizes; every horizontal input of the rebuild is known.
    virtual void SetLayoutHorizontal() = 0;
    // Sets the vertical placement and sizes; every vertical input of the rebuild is known.
    virtual void SetLayoutVertical() = 0;
};

// A controller of its children's rects.
class ILayoutGroup : public ILayoutController {
    ENGINE_INTERFACE(ILayoutGroup)
};

// A controller of its own rect; runs before the layout groups of its object.
class ILayoutSelfController : public ILayoutController {
    ENGINE_INTERFACE(ILayoutSelfController)
};

// Lets an object opt out of its parent's layout group.
class ILayoutIgnorer {
    ENGINE_INTERFACE(ILayoutIgnorer)
public:
    virtual ~ILayoutIgnorer() = default;
    // True: the parent's layout group neither counts nor places this object.
    virtual bool ignoreLayout() const = 0;
};

} // namespace engine
