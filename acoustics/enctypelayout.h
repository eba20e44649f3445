#pragma once

// What the enclosure page shows for each enclosure type, without widgets: the rows of the
// CHAMBERS tab, the PORT tab and its captions, the alignment buttons and the captions of the
// result read-outs. The page applies one row; the page without a model applies the sealed row,
// as its type selector then reads "Sealed".

#include "acoustics/boxmodel.h"

struct EncTypeLayout {
    int type = EncSealed; // BoxModel::encType

    // CHAMBERS tab. A null caption is left as it was (its row is hidden).
    bool boxVolume = true; // the box volume (the rear chamber of a bandpass)
    const char *boxVolumeCaption = "BOX VOL";
    bool ventTuning = false;   // fb and QL of the vented box
    bool rearTuning = false;   // REAR fb and REAR QL (6th-order bandpass)
    bool frontChamber = false; // FRONT VOL, FRONT fb, FRONT QL
    const char *frontVolumeCaption = nullptr;
    bool infiniteBaffle = false; // the ∞ sign

    // PORT tab: enabled with the Port Velocity plot, the main port's tuning pair (its captions
    // those of a vented box where the tab is closed) and, for a bandpass, the header naming the
    // chamber the main port belongs to.
    bool portTab = false;
    const char *portFbCaption = "fb:";
    const char *portQlCaption = "QL:";
    bool portHeader = false;
    const char *portHeaderText = nullptr;
    bool secondPort = false; // the front chamber's port of a 6th-order bandpass
    // The chamber the main port tunes, and the tuning and loss its PORT tab pair shows (also
    // with the tab closed); the report and the port calculator read the same members.
    double BoxModel::*portVolume = &BoxModel::volumeL;
    double BoxModel::*portTuning = &BoxModel::fb;
    double BoxModel::*portLoss = &BoxModel::QL;

    // DRIVER tab
    bool closedAlignments = false; // Bessel, Butterworth
    bool ventedAlignment = false;  // B4

    // Result read-outs: the tuning row's caption, and the Qtc row (the ripple of a bandpass).
    const char *fcCaption = "Fc:";
    const char *qtcCaption = "Qtc:";
    bool qtcRow = false;

    // A row is written as its type and what it shows beyond the defaults above.
    static constexpr EncTypeLayout of(int encType)
    {
        EncTypeLayout l;
        l.type = encType;
        return l;
    }
    constexpr EncTypeLayout withoutBoxVolume() const
    {
        EncTypeLayout l = *this;
        l.boxVolume = false;
        return l;
    }
    constexpr EncTypeLayout withBoxVolumeCaption(const char *caption) const
    {
        EncTypeLayout l = *this;
        l.boxVolumeCaption = caption;
        return l;
    }
    constexpr EncTypeLayout withVentTuning() const
    {
        EncTypeLayout l = *this;
        l.ventTuning = true;
        return l;
    }
    constexpr EncTypeLayout withRearTuning() const
    {
        EncTypeLayout l = *this;
        l.rearTuning = true;
        return l;
    }
    constexpr EncTypeLayout withFrontChamber(const char *volumeCaption) const
    {
        EncTypeLayout l = *this;
        l.frontChamber = true;
        l.frontVolumeCaption = volumeCaption;
        return l;
    }
    constexpr EncTypeLayout withInfiniteBaffle() const
    {
        EncTypeLayout l = *this;
        l.infiniteBaffle = true;
        return l;
    }
    constexpr EncTypeLayout withPort(const char *fbCaption, const char *qlCaption) const
    {
        EncTypeLayout l = *this;
        l.portTab = true;
        l.portFbCaption = fbCaption;
        l.portQlCaption = qlCaption;
        return l;
    }
    constexpr EncTypeLayout withPortHeader(const char *text) const
    {
        EncTypeLayout l = *this;
        l.portHeader = true;
        l.portHeaderText = text;
        return l;
    }
    constexpr EncTypeLayout withPortChamber(double BoxModel::*volume, double BoxModel::*tuning,
                                            double BoxModel::*loss) const
    {
        EncTypeLayout l = *this;
        l.portVolume = volume;
        l.portTuning = tuning;
        l.portLoss = loss;
        return l;
    }
    constexpr EncTypeLayout withSecondPort() const
    {
        EncTypeLayout l = *this;
        l.secondPort = true;
        return l;
    }
    constexpr EncTypeLayout withClosedAlignments() const
    {
        EncTypeLayout l = *this;
        l.closedAlignments = true;
        return l;
    }
    constexpr EncTypeLayout withVentedAlignment() const
    {
        EncTypeLayout l = *this;
        l.ventedAlignment = true;
        return l;
    }
    constexpr EncTypeLayout withResultCaptions(const char *fc, const char *qtc) const
    {
        EncTypeLayout l = *this;
        l.fcCaption = fc;
        l.qtcCaption = qtc;
        return l;
    }
    constexpr EncTypeLayout withQtcRow() const
    {
        EncTypeLayout l = *this;
        l.qtcRow = true;
        return l;
    }
};

// Row i describes type i.
inline constexpr EncTypeLayout encTypeLayouts[encTypeCount] = {
    EncTypeLayout::of(EncSealed).withClosedAlignments().withQtcRow(),
    EncTypeLayout::of(EncVented)
        .withVentTuning()
        .withPort("fb:", "QL:")
        .withVentedAlignment()
        .withResultCaptions("fb:", "\u2013:"),
    EncTypeLayout::of(EncInfiniteBaffle).withoutBoxVolume().withInfiniteBaffle(),
    EncTypeLayout::of(EncBandpass4)
        .withBoxVolumeCaption("REAR (sealed)")
        .withFrontChamber("FRONT VOL (ported)")
        .withPort("Front fb:", "Front QL:")
        .withPortChamber(&BoxModel::volumeFront_L, &BoxModel::fbFront, &BoxModel::QLFront)
        .withPortHeader("FRONT PORT")
        .withResultCaptions("fb_f:", "Ripple:")
        .withQtcRow(),
    EncTypeLayout::of(EncBandpass6)
        .withBoxVolumeCaption("REAR")
        .withRearTuning()
        .withFrontChamber("FRONT VOL")
        .withPort("Rear fb:", "Rear QL:")
        .withPortHeader("REAR PORT")
        .withSecondPort()
        .withResultCaptions("fb_f:", "Ripple:")
        .withQtcRow(),
};

// Row i describes type i, every shown row has its caption, and the port's header and second port
// stand only on an open PORT tab.
inline constexpr bool encTypeLayoutsAreConsistent()
{
    for (int i = 0; i < encTypeCount; ++i) {
        const EncTypeLayout &l = encTypeLayouts[i];
        if (l.type != i || !l.fcCaption || !l.qtcCaption)
            return false;
        if ((l.boxVolume && !l.boxVolumeCaption) || (l.frontChamber && !l.frontVolumeCaption) ||
            (l.portTab && (!l.portFbCaption || !l.portQlCaption)) || (l.portHeader && !l.portHeaderText))
            return false;
        if ((l.secondPort || l.portHeader) && !l.portTab)
            return false;
        if (!l.portVolume || !l.portTuning || !l.portLoss)
            return false;
    }
    return true;
}
static_assert(encTypeLayoutsAreConsistent());

// The layout of a type; a value outside 0..4 is clamped into it first, as encTypeInfo.
inline constexpr const EncTypeLayout &encTypeLayout(int type)
{
    return encTypeLayouts[encTypeInfo(type).type];
}

// The page without a model.
inline constexpr const EncTypeLayout &noModelLayout = encTypeLayouts[EncSealed];
