/*
 * Encodes interleaved float samples as Vorbis in an Ogg container, entirely in memory.
 * EncodeOggVorbis first collects all packets, the three headers ahead of the audio, and only then
 * builds pages. With nPageSegments above 0, WritePages lays them out by hand under that limit;
 * otherwise libogg does the paging. Having the full list first lets both paths mark the last
 * packet's page as the end of the stream.
 */
#include "platform/ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace plat {
namespace {

struct cPacket {
    std::string strData;
    int64_t nGranule = 0;
};

// Appends the low nBytes of v, least significant first: 0x0102 in 4 bytes becomes 02 01 00 00.
void Put(std::string& s, uint64_t v, int nBytes)
{
    for (int i = 0; i < nBytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Lays packets out in pages of at most nMaxSegments lacing values; a page also
// ends after the first header and after the last one (nHeaders of them).
std::string WritePages(const std::vector<cPacket>& vPackets, size_t nHeaders, int nMaxSegments, int32_t nSerial)
{
    std::string out;
    uint32_t seq = 0;
    std::string lacing, body;
    bool cont = false, first = true;
    // -1 marks a page on which no packet ends; otherwise the last packet to end there sets the
    // position.
    int64_t granule = -1;
    auto emit = [&](bool eos, bool nextCont) {
        std::string h = "OggS";
        h.push_back(0);
        // The flags add up: 1 for a page that starts inside a packet, 2 for the first page, 4 for
        // the last.
        h.push_back(static_cast<char>((cont ? 1 : 0) | (first ? 2 : 0) | (eos ? 4 : 0)));
        Put(h, static_cast<uint64_t>(granule), 8);
        Put(h, static_cast<uint32_t>(nSerial), 4);
        Put(h, seq++, 4);
        // The checksum is computed with this field zero; ogg_page_checksum_set then fills it in
        // within h, so h may be appended to out only afterwards.
        Put(h, 0, 4);
        h.push_back(static_cast<char>(lacing.size()));
        h += lacing;
        ogg_page og;
        og.header = reinterpret_cast<unsigned char*>(h.data());
        og.header_len = static_cast<long>(h.size());
        og.body = reinterpret_cast<unsigned char*>(body.data());
        og.body_len = static_cast<long>(body.size());
        ogg_page_checksum_set(&og);
        out += h;
        out += body;
        lacing.clear();
        body.clear();
        cont = nextCont;
        first = false;
        granule = -1;
    };
    for (size_t k = 0; k < vPackets.size(); ++k) {
        const cPacket& p = vPackets[k];
        // The caller's limit applies to audio packets only. Clamping to 255 keeps the segment
        // count within its single header byte.
        const size_t maxSeg = k < nHeaders ? 255 : static_cast<size_t>(std::clamp(nMaxSegments, 1, 255));
        const bool last = k + 1 == vPackets.size();
        size_t left = p.strData.size(), at = 0;
        for (;;) {
            // Pages that fill up exactly at a packet's end are emitted below, so a full page here
            // is always mid-packet and the next one must be flagged as continued.
            if (lacing.size() >= maxSeg) emit(false, true);
            const size_t n = std::min<size_t>(left, 255);
            lacing.push_back(static_cast<char>(n));
            body.append(p.strData, at, n);
            at += n;
            left -= n;
            // A value below 255 ends the packet, so an exact multiple needs a closing 0: 600 bytes
            // give 255, 255, 90 and 510 give 255, 255, 0.
            if (n < 255) break;
        }
        granule = p.nGranule;
        if (last || k == 0 || k + 1 == nHeaders || lacing.size() >= maxSeg) emit(last, false);
    }
    return out;
}

void AppendPage(std::string& out, const ogg_page& og)
{
    out.append(reinterpret_cast<const char*>(og.header), static_cast<size_t>(og.header_len));
    out.append(reinterpret_cast<const char*>(og.body), static_cast<size_t>(og.body_len));
}

}  // namespace

std::string EncodeOggVorbis(const std::vector<float>& vSamples, const cOggEncodeArgs& args)
{
    if (args.nChannels < 1 || args.nRate < 1) return "";
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, args.nChannels, args.nRate, args.fQuality) != 0) {
        vorbis_info_clear(&vi);
        return "";
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "demo");
    if (args.nCommentBytes > 0) {
        const std::string pad(args.nCommentBytes, 'x');
        vorbis_comment_add_tag(&vc, "PADDING", pad.c_str());
    }
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);

    std::vector<cPacket> packets;
    auto keep = [&](const ogg_packet& op) {
        // Copies the bytes, because op points into memory that the encoder reuses.
        packets.push_back({std::string(reinterpret_cast<const char*>(op.packet), static_cast<size_t>(op.bytes)),
                           op.granulepos});
    };
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    keep(header);
    keep(comment);
    keep(code);

    const size_t ch = static_cast<size_t>(args.nChannels);
    // An incomplete last frame is dropped: 7 samples in stereo make 3 frames.
    const size_t frames = vSamples.size() / ch;
    size_t done = 0;
    for (bool ended = false; !ended;) {
        const size_t n = std::min<size_t>(1024, frames - done);
        if (n == 0) {
            // Writing 0 frames tells the encoder that the input has ended; the loop below then
            // drains what it still held back.
            vorbis_analysis_wrote(&vd, 0);
            ended = true;
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (size_t c = 0; c < ch; ++c) buf[c][i] = vSamples[(done + i) * ch + c];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) keep(op);
        }
    }
    // Torn down in reverse order of set-up, since the block refers to vd and vd to vi. The packets
    // own their bytes and remain usable.
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);

    if (args.nPageSegments > 0) return WritePages(packets, 3, args.nPageSegments, args.nSerial);

    // Otherwise libogg's own paging, the headers flushed so the audio starts
    // on a page of its own.
    ogg_stream_state os;
    ogg_stream_init(&os, args.nSerial);
    std::string out;
    ogg_page og;
    for (size_t k = 0; k < packets.size(); ++k) {
        ogg_packet op{};
        op.packet = reinterpret_cast<unsigned char*>(packets[k].strData.data());
        op.bytes = static_cast<long>(packets[k].strData.size());
        op.b_o_s = k == 0;
        op.e_o_s = k + 1 == packets.size();
        op.granulepos = packets[k].nGranule;
        op.packetno = static_cast<ogg_int64_t>(k);
        ogg_stream_packetin(&os, &op);
        // pageout yields a page only once libogg has gathered enough data, while flush forces out
        // what is there. Hence the flush after the third header, and the one after the loop for
        // the remaining audio.
        if (k < 3) {
            if (k == 2)
                while (ogg_stream_flush(&os, &og)) AppendPage(out, og);
        } else {
            while (ogg_stream_pageout(&os, &og)) AppendPage(out, og);
        }
    }
    while (ogg_stream_flush(&os, &og)) AppendPage(out, og);
    ogg_stream_clear(&os);
    return out;
}

}  // namespace plat
