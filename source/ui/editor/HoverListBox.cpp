/*
 * Tracks the row under the pointer by listening to the list's scrolling content rather than to
 * each row. It maps pointer positions to a row index through the fixed row height, and repaints
 * only the old and new rows when that index changes. The listener is re-attached after every
 * layout because the viewed component may change, and it is removed on destruction. Wheel events
 * heard through that listener are dropped so the viewport does not scroll twice.
 */
#include "ui/editor/HoverListBox.h"

namespace QorxDialog
{
HoverListBox::HoverListBox (const juce::String& name, juce::ListBoxModel* listModel)
    : juce::ListBox (name, listModel)
{
    // A viewport may already exist at this point; resized checks again once the list is laid out.
    attachHoverSource();
}

HoverListBox::~HoverListBox()
{
    if (auto* source = hoverSource.getComponent())
        source->removeMouseListener (this);
}

void HoverListBox::attachHoverSource()
{
    auto* listViewport = getViewport();
    auto* source = listViewport != nullptr ? listViewport->getViewedComponent() : nullptr;

    // Nothing to do when the content is unchanged, so repeated layouts neither remove nor add the
    // listener.
    if (hoverSource.getComponent() == source)
        return;

    if (auto* old = hoverSource.getComponent())
        old->removeMouseListener (this);

    if (source != nullptr)
        source->addMouseListener (this, true);

    hoverSource = source;
}

void HoverListBox::resized()
{
    juce::ListBox::resized();
    attachHoverSource();
}

void HoverListBox::updateHoveredRow (const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo (this);
    int row = -1;

    if (e.x >= 0 && e.x < getWidth())
    {
        auto* listViewport = getViewport();
        const int viewY = listViewport != nullptr ? listViewport->getViewPositionY() : 0;
        const int top = listViewport != nullptr ? listViewport->getY() : 0;
        // Converts to content coordinates: with the viewport at y 0 scrolled to 56, a pointer at y
        // 30 gives 86, and 86 / 28 is row 3.
        const int y = e.y + viewY - top;

        row = y >= 0 ? y / rowHeight : -1;

        // Points below the last row, and any point when there is no model, count as no row.
        if (auto* listModel = getModel(); row >= (listModel != nullptr ? listModel->getNumRows() : 0))
            row = -1;
    }

    if (row != hoveredRow)
    {
        const int old = hoveredRow;
        hoveredRow = row;

        if (old >= 0)
            repaintRow (old);

        if (row >= 0)
            repaintRow (row);
    }
}

void HoverListBox::mouseMove (const juce::MouseEvent& e)
{
    updateHoveredRow (e);
}

void HoverListBox::mouseDrag (const juce::MouseEvent& e)
{
    updateHoveredRow (e);
}

void HoverListBox::mouseExit (const juce::MouseEvent& e)
{
    // Moving between rows leaves one row component for the next: only a pointer that really
    // left the list clears the highlight.
    if (hoveredRow != -1 && ! getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
    {
        const int old = hoveredRow;
        hoveredRow = -1;
        repaintRow (old);
    }
}

void HoverListBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Over the rows the list's own viewport scrolls already; this box hears those events only as
    // a listener, and scrolling again would move twice as far.
    auto* source = hoverSource.getComponent();

    if (source != nullptr && (e.eventComponent == source || source->isParentOf (e.eventComponent)))
        return;

    bool used = false;

    // When both deltas are non-zero, the horizontal bar takes the event if it is visible.
    if (wheel.deltaX != 0.0f && getHorizontalScrollBar().isVisible())
    {
        getHorizontalScrollBar().mouseWheelMove (e, wheel);
        used = true;
    }
    else if (wheel.deltaY != 0.0f && getVerticalScrollBar().isVisible())
    {
        getVerticalScrollBar().mouseWheelMove (e, wheel);
        used = true;
    }

    // A wheel that no visible bar can use goes to the base component, which hands it on to the
    // parent.
    if (! used)
        juce::Component::mouseWheelMove (e, wheel);
}
} // namespace QorxDialog
