/*
 * Checks how catalogue rows rewrite an OptionSheet built by fillInitialSheet, against a hand-kept
 * table. expectedRow splits a table line into seven cells, apply turns a cell plus an item's old
 * state into its new state, and expectedAfter folds a row into a snapshot taken by stateOf, so
 * chains of rows are predicted from what the previous row left. Other tests check that eight items
 * are never touched, that appended choices pile up, and that on a missing or refusing item the
 * device path skips and goes on while the common-format path stops.
 */
#include "profiles/Catalogue.h"
#include "profiles/OptionSets.h"
#include "profiles/OptionSheet.h"
#include "support/QtPrinters.h"

#include <array>
#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace vidora {
namespace {

// What each row leaves in "Video Codec", "Video Size", "Video Bitrate", "Video Framerate",
// "Audio Codec", "Audio Bitrate" and "Sample Rate", written like the profile tables:
//   [a,*b,c]     choices replaced by a, b, c; value b
//   v            value v, choices untouched
//   v+[a,b]      value v, a and b added after the choices already there
//   -            untouched
//   LONG:v, SHORT:v, CUSTOM:v   choices replaced by that shared list; value v
// Each line: row|chooser caption|seven cells.
const char* const kExpectedRows[] = {
    "0|Apple iPad|[xvid,mpeg4,*x264]|[480x320,640x480,*1024x768,1280x720]|768|25|[*aac]|128|44100",
    "1|Apple iPad MPEG-4 Movie(*.mp4)|[xvid,mpeg4,*x264]|[480x320,640x480,*1024x768,1280x720]|768|25|[*aac]|128|44100",
    "2|Apple iPod Movie for 480p TV Out(*.mp4)|[xvid,mpeg4,*x264]|[480x320,*640x480,1024x768,1280x720]|768|25|[*aac]|128|44100",
    "3|Apple iPod Movie for 576p TV Out(*.mp4)|[xvid,mpeg4,*x264]|[*720x576,480x320,640x480,1024x768,1280x720]|768|25|[*aac]|128|44100",
    "4|Apple iPod Movie for 720p TV Out(*.mp4)|[xvid,mpeg4,*x264]|[480x320,640x480,1024x768,*1280x720]|768|25|[*aac]|128|44100",
    "5|Apple iPod|[*xvid,mpeg4,x264]|[*320x240,480x270,480x320,640x480]|512|25|[*aac]|128|44100",
    "6|Apple iPod Video MPEG-4 Movie(*.mp4)|[*xvid,mpeg4,x264]|[*320x240,480x270,480x320,640x480]|512|25|[*aac]|64|44100",
    "7|Apple iPod Nano/Classic MPEG-4 Movie(*.mp4)|[*xvid,mpeg4,x264]|[*320x240,480x270,480x320,640x480]|512|25|[*aac]|160|44100",
    "8|Apple iPod Movie for 480p TV Out(*.mp4)|[*xvid,mpeg4,x264]|[*640x480]|512|25|[*aac]|128|44100",
    "9|Apple iPod Movie for 576p TV Out(*.mp4)|[*xvid,mpeg4,x264]|[*640x480]|512|25|[*aac]|128|44100",
    "10|Apple iPod Touch MPEG-4 Movie(*.mp4)|[*xvid,mpeg4,x264]|[*320x240,480x270,480x320,640x480]|768|25|[*aac]|128|44100",
    "11|Apple iPhone|[xvid,mpeg4,*x264]|[*480x320,480x270,720x405,640x480]|768|25|[*aac]|128|44100",
    "12|Apple iPhone MPEG-4 Movie(*.mp4)|[xvid,mpeg4,*x264]|[*480x320,480x270,720x405,640x480]|768|25|[*aac]|128|44100",
    "13|Apple iPhone Movie for 480p TV Out(*.mp4)|[xvid,mpeg4,*x264]|[480x320,480x270,720x405,*640x480]|768|25|[*aac]|128|44100",
    "14|Apple iPhone Movie for 576p TV Out(*.mp4)|[xvid,mpeg4,*x264]|[480x320,480x270,720x405,*640x480]|768|25|[*aac]|128|44100",
    "15|Apple TV|[*xvid,mpeg4]|[320x240,480x320,480x270,*720x432,640x480]|512|25|[*aac]|128|44100",
    "16|Apple TV MPEG-4 Movie(*.mp4)|[*xvid,mpeg4]|[320x240,480x320,480x270,*720x432,640x480]|512|25|[*aac]|128|44100",
    "17|Apple TV MPEG-4 AVC Movie(*.mp4)|[*x264]|[320x240,480x320,480x270,720x432,640x480,*768x576,960x540,1280x720]|1500|24|[*aac]|64|44100",
    "18|Google Android|[xvid,*x264,mpeg4]|[*480x320,480x270,720x405,640x480]|768|25|[*aac]|128|44100",
    "19|Google Android MPEG-4 Movie(*.mp4)|[xvid,*x264,mpeg4]|[*480x320,480x270,720x405,640x480]|768|25|[*aac]|128|44100",
    "20|Google Nexus One MPEG-4 Movie(*.mp4)|[xvid,*x264,mpeg4]|[480x320,480x270,720x405,640x480,*800x480]|1200|25|[*aac]|128|44100",
    "21|Sony Ericsson Xperia MPEG-4 Movie(*.mp4)|[xvid,*x264,mpeg4]|[480x320,640x480,800x480,*854x480]|1200|25|[*aac]|128|44100",
    "22|HTC Desire MPEG-4 Movie(*.mp4)|[xvid,*x264,mpeg4]|[480x320,480x270,720x405,640x480,*800x480]|1200|25|[*aac]|128|44100",
    "23|IS01 MPEG-4 Movie(*.mp4)|[xvid,*x264,mpeg4]|[320x240,640x480,800x480,*960x480]|1200|25|[*aac]|128|44100",
    "24|Sony PSP|[*mpeg4]|[*368x208,320x240,160x112]|512|29.97|[*aac]|64|24000",
    "25|Sony PSP MPEG-4 Movie(*.mp4)|[*mpeg4]|[*368x208,320x240,160x112]|512|29.97|[*aac]|64|24000",
    "26|Sony PSP MPEG-4 AVC Movie(*.mp4)|[*x264]|[*368x208,320x240,160x112,480x272]|512|29.97|[*aac]|64|48000",
    "27|Sony PS3|[*x264]|[480x272,640x480,*720x480,720x576]|2000+[2000,2500,3000]|29.976|[*aac]|96|48000",
    "28|Sony PS3 MPEG-4 AVC Movie(480p)(*.mp4)|[*x264]|[480x272,640x480,*720x480,720x576]|2000+[2000,2500,3000]|29.976|[*aac]|96|48000",
    "29|Sony PS3 MPEG-4 AVC Movie(720p)(*.mp4)|[*x264]|[480x272,640x480,720x480,*720x576,1280x720]|2000+[2000,2500,3000]|29.976|[*aac]|128|48000",
    "30|Sony PS3 MPEG-4 AVC Movie(1080p)(*.mp4)|[*x264]|[480x272,640x480,720x480,720x576,1280x720,*1440x1080,1920x1080]|2000+[2000,2500,3000]|23.976|[*aac]|128|48000",
    "31|Sony Walkman|[*xvid,mpeg4]|[*320x240,220x176,176x144,160x112]|768|25|[*aac]|128|44100",
    "32|Sony Walkman MPEG-4 Movie(*.mp4)|[*xvid,mpeg4]|[*320x240,220x176,176x144,160x112]|768|25|[*aac]|128|44100",
    "33|Sony Walkman MPEG-4 AVC Movie(*.mp4)|[*x264]|[*320x240,220x176,176x144,160x112]|512|25|[*aac]|128|44100",
    "34|Sony Walkman WMV9 Movie(*.wmv)|[*WMV V9]|[*320x240]|768|-|[*WMA9]|128|44100",
    "35|Microsoft Zune|[*WMV V9,WMV V8]|[*320x240]|768|-|[*WMA9]|-|-",
    "36|Microsoft Zune WMV Movie(*.wmv)|[*WMV V9,WMV V8]|[*320x240]|768|-|[*WMA9]|-|-",
    "37|Microsoft Zune MPEG-4 Movie(*.mp4)|[*mpeg4,xvid]|[*320x240]|512|25|[*aac]|128|44100",
    "38|Microsoft Zune HD WMV Movie(*.wmv)|[*WMV V9,WMV V8]|[320x240,*480x272,720x480,720x576,1280x720]|1500|-|[*WMA9]|-|-",
    "39|Microsoft Zune HD MPEG-4 Movie(*.mp4)|[*mpeg4,xvid]|[320x240,*480x272,720x480,720x576,1280x720]|1500|25|[*aac]|128|44100",
    "40|Archos|[*WMV V9]|[*160x128]|256|25|[*WMA9]|128|44100",
    "41|Archos 105 Movie(*.wmv)|[*WMV V9]|[*160x128]|256|25|[*WMA9]|128|44100",
    "42|Archos 404/405 Movie(*.wmv)|[*WMV V9]|[*320x240,160x128,640x480,720x576]|256|25|[*WMA9]|128|44100",
    "43|Archos 504/604 Movie(*.wmv)|[*WMV V9]|[320x240,160x128,*480x272,640x480,720x576]|512|25|[*WMA9]|128|44100",
    "44|Archos 605/705/TV+ Movie(*.wmv)|[*WMV V9]|[320x240,160x128,480x272,640x480,720x576,*800x480]|512|25|[*WMA9]|128|44100",
    "45|Archos AV500 Movie(*.wmv)|[*WMV V9]|[320x240,160x128,480x272,640x480,720x576,*800x480]|512|25|[*WMA9]|128|44100",
    "46|Archos AV700 Movie(*.wmv)|[*WMV V9]|[320x240,160x128,480x272,640x480,720x576,*800x480]|512|25|[*WMA9]|128|44100",
    "47|Creative Zen|[*mpeg4,xvid]|[*320x240,220x176,176x144,160x112]|384|25|[*mp3]|96|44100",
    "48|Creative Zen X-Fi Movie(*.avi)|[*mpeg4,xvid]|[*320x240,220x176,176x144,160x112]|384|25|[*mp3]|96|44100",
    "49|Creative Zen Vison Movie(*.avi)|[*mpeg4,xvid]|[*320x240,220x176,176x144,160x112,640x480]|384|25|[*mp3]|96|44100",
    "50|Creative Zen Vison M Movie(*.avi)|[*mpeg4,xvid]|[*320x240,220x176,176x144,160x112]|384|25|[*mp3]|96|44100",
    "51|Creative Zen Vison W Movie(*.avi)|[*mpeg4,xvid]|[320x240,220x176,176x144,160x112,*480x272]|384|25|[*mp3]|96|44100",
    "52|iRiver|[*mpeg4,xvid]|[*128x128]|256|15|[*mp3]|128|44100",
    "53|iRiver E10 Movie(*.avi)|[*mpeg4,xvid]|[*128x128]|256|15|[*mp3]|128|44100",
    "54|iRiver U10/Clix Movie(*.avi)|[*mpeg4,xvid]|[320x240,*220x176,176x144,160x112]|256|15|[*mp3]|128|44100",
    "55|iRiver B20/X20/Clix 2/E100/Lplayer Movie(*.avi)|[*mpeg4,xvid]|[*320x240,220x176,176x144,160x112]|384|15|[*mp3]|96|44100",
    "56|iRiver Spinn/D28/DICPLE D30 Movie(*.avi)|[*mpeg4,xvid]|[*480x270,320x240,220x176,176x144,160x112]|384|15|[*mp3]|96|44100",
    "57|iRiver P10/P20 Movie(*.avi)|[*mpeg4,xvid]|[640x480,640x368,*640x272,480x360,320x240,220x176,176x144,160x112]|512|25|[*mp3]|128|44100",
    "58|iRiver PMP-120/140/IMP-1000/1100 Movie(*.avi)|[*mpeg4,xvid]|[720x480,*640x480,640x368,640x272,480x360,320x240]|512|25|[*mp3]|128|44100",
    "59|Sandisk Sansa|[*mpeg4]|[640x480,512x384,480x576,480x480,480x320,*320x240,224x176,160x112]|512|20|[*aac]|64|24000",
    "60|Sandisk Sansa AVI Movie(*.avi)|[*mpeg4]|[640x480,512x384,480x576,480x480,480x320,*320x240,224x176,160x112]|512|20|[*aac]|64|24000",
    "61|Sandisk Sansa WMV Movie(*.wmv)|[*WMV V9,WMV V8]|[640x480,512x384,480x576,480x480,480x320,*320x240,224x176,160x112]|768|-|[*WMA9]|64|24000",
    "62|Sandisk Sansa MPEG-4 Movie(*.mp4)|[*mpeg4]|[*368x208,320x240,160x112]|512|24|[*aac]|64|24000",
    "63|Microsoft Xbox 360|[WMV V9,*WMV V8]|[320x240,640x480,720x480,720x576,1024x768,*1280x720,1280x1024,1366x768,1920x1080]|768|30|[*WMA9]|128|-",
    "64|Xbox WMV Movie(*.wmv)|[WMV V9,*WMV V8]|[320x240,640x480,720x480,720x576,1024x768,*1280x720,1280x1024,1366x768,1920x1080]|768|30|[*WMA9]|128|-",
    "65|Xbox AVI Movie(*.avi)|[*mpeg4]|[320x240,512x384,640x480,720x480,*720x576,1024x768,1280x720]|1024|30|[*mp3]|128|44100",
    "66|Xbox MPEG-4 Movie(*.mp4)|[xvid,*mpeg4,x264]|[320x240,640x480,720x480,720x576,1024x768,*1280x720,1280x1024,1366x768,1920x1080]|1500|30|[*aac]|128|48000",
    "67|Nintendo Wii|[*mjpeg]|[848x480,720x576,*720x480,640x480,512x384,480x576,480x480,480x320,480x272,368x208,320x240,352x288,352x240]|768|25|[*pcm]|128|-",
    "68|Nintendo Wii AVI Movie(*.avi)|[*mjpeg]|[848x480,720x576,*720x480,640x480,512x384,480x576,480x480,480x320,480x272,368x208,320x240,352x288,352x240]|768|25|[*pcm]|128|-",
    "69|Mobile Phone|[*h263,mpeg4]|[128x96,*176x144,352x288,704x576,1408x1152]|64|15|[*amr_nb,faac]|12.2|8000",
    "70|Mobile Phone 3GP Movie(*.3gp)|[*h263,mpeg4]|[128x96,*176x144,352x288,704x576,1408x1152]|64|15|[*amr_nb,faac]|12.2|8000",
    "71|Mobile Phone 3GP2 Movie(*.3g2)|[*h263,mpeg4]|[128x96,*176x144,352x288,704x576,1408x1152]|64|15|[*amr_nb,faac]|12.2|8000",
    "72|Mobile Phone MPEG-4 Movie(*.mp4)|[*mpeg4,xvid]|[128x96,160x120,*176x144,220x176,320x240,352x288,640x480]|128|15|[*aac]|64|11025",
    "73|Nokia N-series MPEG-4 Movie(*.mp4)|[*mpeg4,xvid]|[128x96,160x120,176x144,220x176,*320x176,352x288,240x180,320x240,640x360,640x480,800x480]|128|15|[*aac]|64|24000",
    "74|BlackBerry|[*mpeg4]|[480x360,480x320,160x112,*320x240]|512|24|[*aac]|64|44100",
    "75|BlackBerry MPEG-4 Movie(*.mp4)|[*mpeg4]|[480x360,480x320,160x112,*320x240]|512|24|[*aac]|64|44100",
    "76|Nokia|[*mpeg4,xvid]|[128x96,176x144,220x176,*320x176,320x240,352x288,640x480]|128|-|[*aac]|64|-",
    "77|Nokia N-Series MPEG-4 Movie(*.mp4)|[*mpeg4,xvid]|[128x96,176x144,220x176,*320x176,320x240,352x288,640x480]|128|-|[*aac]|64|-",
    "78|Windows Mobile|[*WMV V9,WMV V8]|[*320x240,720x576,640x480]|384+[384]|-|[*WMA9]|64|-",
    "79|Palm Treo Series Movie(*.wmv)|[*WMV V9,WMV V8]|[*320x240,720x576,640x480]|384+[384]|-|[*WMA9]|64|-",
    "80|General Pocket PC Movie(*.wmv)|[*WMV V9,WMV V8]|[*320x240,720x576,720x480,640x480,512x384,480x576,480x480,480x320,480x272,368x208,352x288,352x240]|768+[384]|-|[*WMA9]|64|-",
    "81|Flash Video|[*FLV]|[128x96,176x144,220x176,*320x240,704x576,640x480,Original]|512|25|[*mp3]|64|44100",
    "82|Flash Video Movie(*.flv)|[*FLV]|[128x96,176x144,220x176,*320x240,704x576,640x480,Original]|512|25|[*mp3]|64|44100",
    "83|Flash SWF(*.swf)|[*SWF]|[128x96,176x144,220x176,*320x240,704x576,640x480,Original]|512|25|[*mp3]|64|44100",
    "84|Toshiba Gigabeat|[*WMV V9]|[*320x240]|[768,*512,384,256]|-|[*WMA9]|64|-",
    "85|Toshiba Gigabeat WMV Movie(*.wmv)|[*WMV V9]|[*320x240]|[768,*512,384,256]|-|[*WMA9]|64|-",
    "86|Common Used Video Formats|[*mpeg2video]|[*720x480,704x480,352x480,352x240]|[*8000,5000,2000]|[*29.97]|[*ac3]|[*128,192]|48000",
    "87|DVD Video NTSC Movie(*.mpg)|[*mpeg2video]|[*720x480,704x480,352x480,352x240]|[*8000,5000,2000]|[*29.97]|[*ac3]|[*128,192]|48000",
    "88|DVD Video PAL Movie(*.mpg)|[*mpeg2video]|[*720x576,704x576,352x576,352x288]|[*8000,5000,2000]|25|[*ac3]|[*128,192]|48000",
    "89|MPEG-I Movie(*.mpg)|[*mpeg1video]|SHORT:352x240|1152|29.970|[*mp2]|224|44100",
    "90|MPEG-II Movie(*.mpg)|[*mpeg2video]|LONG:720x480|1800+[1800]|29.970|[ac3,*mp2]|128|44100",
    "91|Customized AVI Movie(*.avi)|[*xvid,mpeg4,msmpeg4,msmpeg4v2,mjpeg,wmv1,wmv2,mpeg2,mpeg1,h263p,x264,huffyuv,ffv1]|LONG:720x480|CUSTOM:768|25|[ac3,*mp3,mp2,aac]|128|44100",
    "92|Customized WMV Movie(*.wmv)|[*WMV V9,WMV V8]|LONG:720x480|CUSTOM:768|-|[*WMA]|128|-",
    "93|Customized MP4 Movie(*.mp4)|[*x264,mpeg4,xvid]|LONG:320x240|768|25|[*aac]|128|44100",
    "94|Common Used Audio Formats|-|-|-|-|[*mp3]|128|44100",
    "95|MP3 Audio(*.mp3)|-|-|-|-|[*mp3]|128|44100",
    "96|OGG Vorbis Audio(*.ogg)|-|-|-|-|[*ogg]|128|44100",
    "97|WAVE Audio(*.wav)|-|-|-|-|[*wav]|128|44100",
    "98|AAC Audio(*.aac)|-|-|-|-|[*aac]|128|44100",
    "99|WMA Audio(*.wma)|-|-|-|-|[*WMA9]|-|-",
    "100|M4A Audio(*.m4a)|-|-|-|-|[*aac]|128|44100",
    // Today's formats: a quality ("CRF n") or a size in MB where the older rows have kbit/s.
    "101|Formats and Devices of Today|[*H.264]|[*Original,3840x2160,2560x1440,1920x1080,1280x720,854x480,640x360]|[CRF 18,CRF 20,*CRF 23,CRF 26,CRF 28]|[*Original,60,50,30,29.970,25,24]|[*AAC]|[96,128,*160,192,256]|[*48000,44100]",
    "102|MP4 H.264/AAC Movie, Original Size|[*H.264]|[*Original,3840x2160,2560x1440,1920x1080,1280x720,854x480,640x360]|[CRF 18,CRF 20,*CRF 23,CRF 26,CRF 28]|[*Original,60,50,30,29.970,25,24]|[*AAC]|[96,128,*160,192,256]|[*48000,44100]",
    "103|MP4 H.264/AAC Movie, 1080p|[*H.264]|[Original,3840x2160,2560x1440,*1920x1080,1280x720,854x480,640x360]|[CRF 18,CRF 20,*CRF 23,CRF 26,CRF 28]|[*Original,60,50,30,29.970,25,24]|[*AAC]|[96,128,*160,192,256]|[*48000,44100]",
    "104|MP4 H.264/AAC Movie, 720p|[*H.264]|[Original,3840x2160,2560x1440,1920x1080,*1280x720,854x480,640x360]|[CRF 18,CRF 20,*CRF 23,CRF 26,CRF 28]|[*Original,60,50,30,29.970,25,24]|[*AAC]|[96,128,*160,192,256]|[*48000,44100]",
    "105|MP4 H.265/AAC Movie (plays on Apple devices)|[*H.265]|[*Original,3840x2160,2560x1440,1920x1080,1280x720,854x480,640x360]|[CRF 22,CRF 24,*CRF 26,CRF 28,CRF 30]|[*Original,60,50,30,29.970,25,24]|[*AAC]|[96,128,*160,192,256]|[*48000,44100]",
    "106|MKV H.265/Opus Movie|[*H.265]|[*Original,3840x2160,2560x1440,1920x1080,1280x720,854x480,640x360]|[CRF 22,CRF 24,*CRF 26,CRF 28,CRF 30]|[*Original,60,50,30,29.970,25,24]|[*Opus]|[64,96,*128,160,192]|[*48000]",
    "107|WebM VP9/Opus Movie (plays in every browser)|[*VP9]|[*Original,3840x2160,2560x1440,1920x1080,1280x720,854x480,640x360]|[CRF 24,CRF 28,*CRF 31,CRF 36,CRF 40]|[*Original,60,50,30,29.970,25,24]|[*Opus]|[64,96,*128,160,192]|[*48000]",
    "108|WebM AV1/Opus Movie|[*AV1]|[*Original,3840x2160,2560x1440,1920x1080,1280x720,854x480,640x360]|[CRF 25,CRF 30,*CRF 35,CRF 40,CRF 45]|[*Original,60,50,30,29.970,25,24]|[*Opus]|[64,96,*128,160,192]|[*48000]",
    "109|iPhone and iPad Movie, H.264 1080p|[*H.264]|[Original,3840x2160,2560x1440,*1920x1080,1280x720,854x480,640x360]|[CRF 18,CRF 20,*CRF 23,CRF 26,CRF 28]|[*Original,60,50,30,29.970,25,24]|[*AAC]|[96,128,*160,192,256]|[*48000,44100]",
    "110|Android Phone and Tablet Movie, H.264 720p|[*H.264]|[Original,3840x2160,2560x1440,1920x1080,*1280x720,854x480,640x360]|[CRF 18,CRF 20,*CRF 23,CRF 26,CRF 28]|[*Original,60,50,30,29.970,25,24]|[*AAC]|[96,128,*160,192,256]|[*48000,44100]",
    "111|Video Site Upload, 1080p|[*H.264]|[Original,3840x2160,2560x1440,*1920x1080,1280x720,854x480,640x360]|[*CRF 18,CRF 20,CRF 23,CRF 26,CRF 28]|[*Original,60,50,30,29.970,25,24]|[*AAC]|[96,128,160,*192,256]|[*48000]",
    "112|Copy Streams to MP4 (no re-encoding)|[*Copy]|[*Original]|[*Copy]|[*Original]|[*Copy]|-|[*Original]",
    "113|Copy Streams to MKV (no re-encoding)|[*Copy]|[*Original]|[*Copy]|[*Original]|[*Copy]|-|[*Original]",
    "114|Copy the Video, Re-encode the Sound to AAC|[*Copy]|[*Original]|[*Copy]|[*Original]|[*AAC]|[96,128,*160,192,256]|[*48000,44100]",
    "115|Opus Audio|-|-|-|-|[*Opus]|[64,96,*128,160,192]|[*48000]",
    "116|FLAC Audio (lossless)|-|-|-|-|[*FLAC]|-|[*48000,44100,96000]",
    "117|Apple Lossless Audio|-|-|-|-|[*ALAC]|-|[*48000,44100,96000]",
    "118|Fits in 10 MB, for Chat Apps|[*H.264]|[*Original,3840x2160,2560x1440,1920x1080,1280x720,854x480,640x360]|[8 MB,*10 MB,25 MB,50 MB,100 MB]|[*Original,60,50,30,29.970,25,24]|[*AAC]|[96,*128,160,192,256]|[*48000,44100]",
    "119|Fits in 25 MB, for E-mail|[*H.264]|[*Original,3840x2160,2560x1440,1920x1080,1280x720,854x480,640x360]|[8 MB,10 MB,*25 MB,50 MB,100 MB]|[*Original,60,50,30,29.970,25,24]|[*AAC]|[96,*128,160,192,256]|[*48000,44100]",
};

// The shared lists of the customisable formats.
const QStringList kLongSizes{"128x96",   "176x144",   "352x240",   "352x288", "480x272",
                             "480x480",  "480x576",   "640x480",   "720x480", "720x576",
                             "704x576",  "320x240",   "720x480",   "720x576", "1080x720",
                             "1280x720", "1440x1080", "1920x1080", "Original"};
// The first twelve sizes of the long list followed by "Original"; lists are compared whole, so the
// order and the repeated sizes in kLongSizes matter.
const QStringList kShortSizes{"128x96",  "176x144", "352x240", "352x288", "480x272",
                              "480x480", "480x576", "640x480", "720x480", "720x576",
                              "704x576", "320x240", "Original"};
// The list a CUSTOM cell installs; both customised rows give it the value 768, its first entry.
const QStringList kCustomisedBitrates{"768",  "2000", "4000",  "5000",
                                      "6000", "8000", "10000", "12000"};

// The seven items a profile row sets, in the column order of kExpectedRows.
constexpr std::array<ItemAddress, 7> kSetItems{
    kVideoCodec, kVideoSize,    kVideoBitrate, kVideoFramerate,
    kAudioCodec, kAudioBitrate, kSampleRate,
};

// What no profile row may touch.
constexpr std::array<ItemAddress, 8> kOtherItems{
    kItemName,    kAllClipDuration, kStartTime,    kStopTime,
    kAspectRatio, kAudioChannel,    kDisableAudio, kAvSync,
};

// One item's value and choice list. The defaulted comparison compares the lists element by
// element, so order and duplicates count, which the accumulation tests rely on.
struct ItemState {
    QString value;
    QStringList choices;
    bool operator==(const ItemState&) const = default;
};

// Found by googletest through argument-dependent lookup in this namespace, so a failed comparison
// prints as "value of [a,b,c]".
void PrintTo(const ItemState& state, std::ostream* out) {
    *out << state.value.toStdString() << " of [" << state.choices.join(u',').toStdString() << ']';
}

// Every item of the sheet by "category/caption"; a missing item is simply absent.
using SheetState = std::map<QString, ItemState>;

// Builds the same "category/caption" key as stateOf, so an ItemAddress can look up an item in a
// SheetState.
QString key(const ItemAddress& address) {
    return QString::fromLatin1(address.category) + u'/' + QString::fromLatin1(address.caption);
}

// Takes the keys from the live sheet's captions, so an item missing from the sheet is missing from
// the map as well, and expectedAfter and the comparisons notice it.
SheetState stateOf(const OptionSheet& sheet) {
    SheetState state;
    for (int c = 0; c < sheet.categoryCount(); ++c) {
        const OptionCategory* category = sheet.category(c);
        for (int i = 0; i < category->itemCount(); ++i) {
            const OptionItem* item = category->item(i);
            state[category->caption() + u'/' + item->caption()] = {item->value(), item->choices()};
        }
    }
    return state;
}

// One parsed table line: the row number, the chooser caption and the seven cells in kSetItems
// order.
struct ExpectedRow {
    int row = -1;
    QString caption;
    QStringList cells;
};

ExpectedRow expectedRow(int row) {
    // Captions contain commas but no '|', so a well-formed line splits into exactly nine fields:
    // row, caption and seven cells.
    const QStringList fields = QString::fromLatin1(kExpectedRows[row]).split(u'|');
    // A malformed line is reported but still returned. value() and mid() yield empty strings for
    // missing fields, so later comparisons fail instead of indexing out of range.
    if (fields.size() != 9)
        ADD_FAILURE() << "malformed expectation " << kExpectedRows[row];
    return {fields.value(0).toInt(), fields.value(1), fields.mid(2)};
}

// The state an item must have after a row whose cell is `cell`, given what it held before.
ItemState apply(const QString& cell, const ItemState& before) {
    // "-" leaves the item exactly as the previous row left it.
    if (cell == u"-")
        return before;
    // A bracketed cell replaces the choices. For example, "[xvid,mpeg4,*x264]" gives value x264
    // and choices xvid, mpeg4, x264, with the marked entry keeping its place in the list.
    if (cell.startsWith(u'[') && cell.endsWith(u']')) {
        ItemState after;
        for (const QString& choice : cell.mid(1, cell.size() - 2).split(u',')) {
            if (choice.startsWith(u'*')) {
                // isNull rather than isEmpty tells whether a star was already seen, because a
                // fresh ItemState starts with a null value.
                EXPECT_TRUE(after.value.isNull()) << "two values marked in " << cell.toStdString();
                after.value = choice.mid(1);
                after.choices.append(choice.mid(1));
            } else {
                after.choices.append(choice);
            }
        }
        // Every bracketed cell must mark exactly one value.
        EXPECT_FALSE(after.value.isNull()) << "no value marked in " << cell.toStdString();
        return after;
    }
    // plus > 0 demands a value before "+[". For "2000+[2000,2500,3000]", plus is 4, so the value
    // is "2000" and mid(6, 21 - 4 - 3) takes the 14 characters "2000,2500,3000" between the
    // brackets, which are appended after the old choices.
    if (const qsizetype plus = cell.indexOf(u"+["); plus > 0 && cell.endsWith(u']')) {
        ItemState after{cell.left(plus), before.choices};
        after.choices += cell.mid(plus + 2, cell.size() - plus - 3).split(u',');
        return after;
    }
    // In "LONG:720x480", colon is 4, so the list name is "LONG" and the value "720x480"; the
    // item's choices become that shared list whatever they were before.
    if (const qsizetype colon = cell.indexOf(u':'); colon > 0) {
        const QString list = cell.left(colon);
        const QString value = cell.mid(colon + 1);
        if (list == u"LONG")
            return {value, kLongSizes};
        if (list == u"SHORT")
            return {value, kShortSizes};
        if (list == u"CUSTOM")
            return {value, kCustomisedBitrates};
        // An unknown list name is a table error; returning the old state keeps the other cells
        // comparable.
        ADD_FAILURE() << "unknown list " << list.toStdString();
        return before;
    }
    // Any other cell is a bare value such as "12.2"; the choices stay as the previous row left
    // them.
    return {cell, before.choices};
}

// The whole sheet as it must be after `row`, starting from `before`.
SheetState expectedAfter(ProfileIndex row, SheetState before) {
    // Only the table line matters here; the ProfileIndex just selects it by position.
    const ExpectedRow expected = expectedRow(row.position());
    for (std::size_t i = 0; i < kSetItems.size(); ++i) {
        // Cell i belongs to kSetItems[i]. An item absent from the snapshot is skipped rather than
        // added, so the expectation for a sheet built without it stays without it.
        const auto found = before.find(key(kSetItems[i]));
        if (found != before.end())
            found->second = apply(expected.cells.value(static_cast<qsizetype>(i)), found->second);
    }
    return before;
}

// A missing item is reported and yields an empty state, so the caller's comparison fails instead
// of dereferencing null.
ItemState itemState(const OptionSheet& sheet, const ItemAddress& address) {
    const OptionItem* item = sheet.itemAt(address);
    if (!item) {
        ADD_FAILURE() << "no item " << address.caption;
        return {};
    }
    return {item->value(), item->choices()};
}

// Rows in the catalogue: named here so the sequences below read like what a user does.
constexpr ProfileIndex kPspMpeg4{25};
constexpr ProfileIndex kPspAvc{26};
constexpr ProfileIndex kPs3Movie720p{29};
constexpr ProfileIndex kWalkmanAvc{33};
constexpr ProfileIndex kWalkmanWmv{34};
constexpr ProfileIndex kZuneWmv{36};
constexpr ProfileIndex kWiiAvi{68};
constexpr ProfileIndex kWindowsMobile{78};
constexpr ProfileIndex kPocketPc{80};
constexpr ProfileIndex kGigabeatWmv{85};
constexpr ProfileIndex kDvdPal{88};
constexpr ProfileIndex kMpeg1{89};
constexpr ProfileIndex kMpeg2{90};
constexpr ProfileIndex kCustomisedAvi{91};
constexpr ProfileIndex kCustomisedWmv{92};
constexpr ProfileIndex kCustomisedMp4{93};
constexpr ProfileIndex kMp3Audio{95};
constexpr ProfileIndex kWmaAudio{99};

TEST(OptionSets, ExpectationsCoverEveryCatalogueRow) {
    // This is asserted first because the loop indexes kExpectedRows by catalogue row and would run
    // past the table if the counts differed.
    ASSERT_EQ(std::size(kExpectedRows), static_cast<std::size_t>(Catalogue::rowCount()));
    for (int row = 0; row < Catalogue::rowCount(); ++row) {
        const ExpectedRow expected = expectedRow(row);
        // The row number written in each line must equal its position, so an inserted or dropped
        // line shows up at once.
        EXPECT_EQ(expected.row, row);
        ASSERT_NE(Catalogue::row(ProfileIndex(row)), nullptr);
        // Captions must match as well, which ties every table line to the row it describes.
        EXPECT_EQ(expected.caption, QString::fromLatin1(Catalogue::row(ProfileIndex(row))->caption))
            << row;
    }
}

TEST(OptionSets, EveryRowOnAFreshSheetGivesItsTableEntry) {
    for (int row = 0; row < Catalogue::rowCount(); ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        // A new sheet for every row, so each row is judged from the initial state only and nothing
        // carries over.
        OptionSheet sheet;
        fillInitialSheet(sheet);
        const SheetState fresh = stateOf(sheet);
        // The fresh sheet must hold 16 items; at() below throws if a set item or another item were
        // absent.
        ASSERT_EQ(fresh.size(), 16u);

        applyOptionSet(sheet, ProfileIndex(row));
        const SheetState after = stateOf(sheet);
        // The expectation starts from the same fresh snapshot, so "-" and appending cells are
        // judged against the initial values and choices.
        const SheetState expected = expectedAfter(ProfileIndex(row), fresh);
        for (const ItemAddress& item : kSetItems) {
            SCOPED_TRACE(item.caption);
            EXPECT_EQ(after.at(key(item)), expected.at(key(item)));
        }
        // The eight other items must still equal their fresh state.
        for (const ItemAddress& item : kOtherItems) {
            SCOPED_TRACE(item.caption);
            EXPECT_EQ(after.at(key(item)), fresh.at(key(item)));
        }
    }
}

TEST(OptionSets, TheTwoEntryPointsOnlyTakeTheirOwnRows) {
    OptionSheet sheet;
    fillInitialSheet(sheet);
    const SheetState fresh = stateOf(sheet);

    // No selection (-1) and indexes past the catalogue change nothing.
    const int past = Catalogue::rowCount();
    // No selection, indexes just past the catalogue and both ends of the int range must all be
    // ignored.
    for (int row : {-1, past, 1000, INT_MIN, INT_MAX})
        applyOptionSet(sheet, ProfileIndex(row));
    // Rows 0, 40 and 85 belong to the devices, and rows 86, 94, 100 and 102 to the common formats;
    // each entry point must leave the other's rows alone.
    for (int row : {0, 40, 85, -1, past})
        ApplyCommonFormatOptions(sheet, ProfileIndex(row));
    for (int row : {86, 94, 100, 102, -1, past})
        ApplyDeviceOptions(sheet, ProfileIndex(row));
    // All of these calls together must leave the sheet exactly as built.
    EXPECT_EQ(stateOf(sheet), fresh);

    // Row 86 is a common format row, reached through the common formats.
    OptionSheet common;
    fillInitialSheet(common);
    ApplyCommonFormatOptions(common, ProfileIndex(86));
    applyOptionSet(sheet, ProfileIndex(86));
    // The sheet that went through the ignored calls must end up identical to a fresh sheet given
    // row 86. The row must also change something, so the equality cannot hold by doing nothing.
    EXPECT_EQ(stateOf(sheet), stateOf(common));
    EXPECT_NE(stateOf(sheet), fresh);
}

TEST(OptionSets, UnchangedItemsKeepWhatThePreviousRowLeft) {
    OptionSheet sheet;
    fillInitialSheet(sheet);

    // Row 25 sets the framerate to 29.97; row 34's framerate cell is "-", so that value survives.
    applyOptionSet(sheet, kPspMpeg4);
    applyOptionSet(sheet, kWalkmanWmv);
    EXPECT_EQ(itemState(sheet, kVideoFramerate).value, QStringLiteral("29.97"));

    applyOptionSet(sheet, kPspAvc);
    // Row 26 leaves audio bitrate 64 and sample rate 48000, and row 36 has "-" for both.
    applyOptionSet(sheet, kZuneWmv);
    EXPECT_EQ(itemState(sheet, kAudioBitrate).value, QStringLiteral("64"));
    EXPECT_EQ(itemState(sheet, kSampleRate).value, QStringLiteral("48000"));

    // Row 68 replaces the audio codec with "pcm" alone, but its sample rate cell is "-", so 48000
    // from row 26 stays.
    applyOptionSet(sheet, kWiiAvi);
    EXPECT_EQ(itemState(sheet, kSampleRate).value, QStringLiteral("48000"));
    EXPECT_EQ(itemState(sheet, kAudioCodec), (ItemState{"pcm", {"pcm"}}));
}

TEST(OptionSets, AnAudioFormatKeepsTheVideoItemsOfTheRowBefore) {
    OptionSheet sheet;
    fillInitialSheet(sheet);
    applyOptionSet(sheet, kPspMpeg4);
    // Row 95 has "-" in every video cell, so codec mpeg4 and size 368x208 from row 25 remain,
    // while the audio cells take the row's own values.
    applyOptionSet(sheet, kMp3Audio);

    EXPECT_EQ(itemState(sheet, kVideoCodec), (ItemState{"mpeg4", {"mpeg4"}}));
    EXPECT_EQ(itemState(sheet, kVideoSize).value, QStringLiteral("368x208"));
    EXPECT_EQ(itemState(sheet, kAudioCodec), (ItemState{"mp3", {"mp3"}}));
    EXPECT_EQ(itemState(sheet, kAudioBitrate).value, QStringLiteral("128"));
    EXPECT_EQ(itemState(sheet, kSampleRate).value, QStringLiteral("44100"));
}

TEST(OptionSets, WmaAudioOnlyChangesTheAudioCodec) {
    OptionSheet sheet;
    fillInitialSheet(sheet);
    applyOptionSet(sheet, kMpeg2);
    applyOptionSet(sheet, kPspAvc);
    // Snapshot after rows 90 and 26. Row 99 may change only the audio codec, since its other six
    // cells are "-".
    SheetState expected = stateOf(sheet);
    expected[key(kAudioCodec)] = {"WMA9", {"WMA9"}};

    applyOptionSet(sheet, kWmaAudio);
    EXPECT_EQ(stateOf(sheet), expected);
}

TEST(OptionSets, AppendedChoicesAccumulateUntilARowReplacesThem) {
    // The eleven initial bitrate choices. Each application of row 29 appends 2000, 2500 and 3000
    // after whatever is already there.
    const QStringList initialBitrates{"48",  "64",   "128",  "192",  "256", "512",
                                      "768", "1000", "1500", "1152", "2500"};
    OptionSheet sheet;
    fillInitialSheet(sheet);

    applyOptionSet(sheet, kPs3Movie720p);
    EXPECT_EQ(itemState(sheet, kVideoBitrate),
              (ItemState{"2000", initialBitrates + QStringList{"2000", "2500", "3000"}}));

    applyOptionSet(sheet, kPs3Movie720p);
    applyOptionSet(sheet, kWalkmanAvc); // sets the value only
    // Two applications of row 29 have appended six entries, 11 + 6 = 17 choices, and row 33 has
    // only changed the value to 512.
    EXPECT_EQ(itemState(sheet, kVideoBitrate),
              (ItemState{"512", initialBitrates +
                                    QStringList{"2000", "2500", "3000", "2000", "2500", "3000"}}));

    // Row 85's bracketed cell drops all of that, leaving four choices with value 512.
    applyOptionSet(sheet, kGigabeatWmv);
    EXPECT_EQ(itemState(sheet, kVideoBitrate), (ItemState{"512", {"768", "512", "384", "256"}}));

    // Rows 78 and 80 each append one "384", so the list grows from four to six entries, and row 80
    // sets the value 768.
    applyOptionSet(sheet, kWindowsMobile);
    applyOptionSet(sheet, kPocketPc);
    EXPECT_EQ(itemState(sheet, kVideoBitrate),
              (ItemState{"768", {"768", "512", "384", "256", "384", "384"}}));
}

TEST(OptionSets, DiscAndCustomisedRowsReplaceTheAppendedMpeg2Bitrate) {
    OptionSheet sheet;
    fillInitialSheet(sheet);
    // Read from the sheet rather than written out, so this test does not depend on the initial
    // list.
    const QStringList initialBitrates = itemState(sheet, kVideoBitrate).choices;

    applyOptionSet(sheet, kMpeg2);
    applyOptionSet(sheet, kMpeg2);
    applyOptionSet(sheet, kMpeg1); // sets the value only
    // Row 90 applied twice has appended "1800" twice.
    EXPECT_EQ(itemState(sheet, kVideoBitrate),
              (ItemState{"1152", initialBitrates + QStringList{"1800", "1800"}}));

    // Row 88's bracketed cell discards all appended entries.
    applyOptionSet(sheet, kDvdPal);
    EXPECT_EQ(itemState(sheet, kVideoBitrate), (ItemState{"8000", {"8000", "5000", "2000"}}));

    // Both customised rows install kCustomisedBitrates with value 768, even right after row 90 has
    // appended to the list.
    for (ProfileIndex replacing : {kCustomisedAvi, kCustomisedWmv}) {
        applyOptionSet(sheet, kMpeg2);
        applyOptionSet(sheet, replacing);
        EXPECT_EQ(itemState(sheet, kVideoBitrate), (ItemState{"768", kCustomisedBitrates}));
    }
}

TEST(OptionSets, NoRowTouchesTheJobOrTheUsersOtherChoices) {
    OptionSheet sheet;
    fillInitialSheet(sheet);
    // Gives every other item a value no row uses, so any write by a row would show.
    for (const ItemAddress& item : kOtherItems)
        sheet.SetValue(sheet.itemAt(item), QStringLiteral("set by hand"));
    SheetState before = stateOf(sheet);

    // Every row forward, then every seventh row backwards from 119 down to 0, so rows also follow
    // rows that are not their neighbours.
    for (int row = 0; row < Catalogue::rowCount(); ++row)
        applyOptionSet(sheet, ProfileIndex(row));
    for (int row = Catalogue::rowCount() - 1; row >= 0; row -= 7)
        applyOptionSet(sheet, ProfileIndex(row));

    const SheetState after = stateOf(sheet);
    for (const ItemAddress& item : kOtherItems)
        EXPECT_EQ(after.at(key(item)), before.at(key(item))) << item.caption;
}

// A sheet like the built one, with one category or item left out, or one list item built as
// a text item (which refuses choices).
void buildVariant(OptionSheet& variant, const QString& leftOut, const QString& asText = {}) {
    // Copies from a freshly built sheet, keeping the order of categories and items.
    OptionSheet built;
    fillInitialSheet(built);
    for (int c = 0; c < built.categoryCount(); ++c) {
        const OptionCategory* category = built.category(c);
        // leftOut is compared with category captions here and with item captions below, so one
        // name drops either a whole category or a single item.
        if (category->caption() == leftOut)
            continue;
        OptionCategory* copy = variant.AddCategory(category->caption(), true);
        for (int i = 0; i < category->itemCount(); ++i) {
            const OptionItem* item = category->item(i);
            if (item->caption() == leftOut)
                continue;
            // The item named by asText is rebuilt as a text item with its value, and none of its
            // choices are added.
            const bool text = item->caption() == asText;
            OptionItem* itemCopy = variant.AddItem(copy, item->caption(), item->value(),
                                                   text ? OptionKind::Text : item->kind());
            if (!text) {
                for (const QString& choice : item->choices())
                    variant.AddChoice(itemCopy, choice);
            }
        }
    }
}

TEST(OptionSets, DeviceRowsSkipAMissingItemAndGoOn) {
    // Two single items and one whole category.
    for (const char* leftOut : {"Video Codec", "Video Size", "Audio Options"}) {
        SCOPED_TRACE(leftOut);
        OptionSheet sheet;
        buildVariant(sheet, QString::fromLatin1(leftOut));
        const SheetState before = stateOf(sheet);
        applyOptionSet(sheet, kPspAvc);
        // expectedAfter skips the keys the variant lacks, so row 26 must still set every item that
        // exists despite the gap; EXPECT_NE shows that it did set something.
        EXPECT_EQ(stateOf(sheet), expectedAfter(kPspAvc, before));
        EXPECT_NE(stateOf(sheet), before);
    }
}

TEST(OptionSets, CommonFormatRowsStopAtAMissingItem) {
    OptionSheet sheet;
    buildVariant(sheet, QStringLiteral("Video Size"));
    SheetState expected = stateOf(sheet);
    // Only "Video Codec", visited before "Video Size", is set.
    expected[key(kVideoCodec)] = {"x264", {"x264", "mpeg4", "xvid"}};
    // Row 93 would set every item, but it stops on finding "Video Size" missing, leaving the
    // bitrate, framerate and all audio items as built.
    applyOptionSet(sheet, kCustomisedMp4);
    EXPECT_EQ(stateOf(sheet), expected);

    // The video items come first: without "Audio Options" they are all set, the audio ones
    // cannot be, and an audio format changes nothing.
    OptionSheet noAudio;
    buildVariant(noAudio, QStringLiteral("Audio Options"));
    const SheetState before = stateOf(noAudio);
    // Row 95 sets only audio items, none of which exist here, so the sheet stays as built.
    applyOptionSet(noAudio, kMp3Audio);
    EXPECT_EQ(stateOf(noAudio), before);
    applyOptionSet(noAudio, kCustomisedAvi);
    // Row 91 sets all four video items before it reaches the audio ones; expectedAfter skips the
    // missing audio keys, so both must agree.
    EXPECT_EQ(stateOf(noAudio), expectedAfter(kCustomisedAvi, before));
}

TEST(OptionSets, ARefusedStepIsSkippedByDeviceRowsAndEndsCommonFormatRows) {
    // "Video Codec" as a text item refuses its choices but takes a value.
    OptionSheet device;
    // An empty leftOut keeps every category and item.
    buildVariant(device, QString(), QStringLiteral("Video Codec"));
    SheetState expected = expectedAfter(kPspAvc, stateOf(device));
    // Row 26's codec cell "[*x264]" still sets the value, but the text item keeps no choices;
    // every later item is set as usual.
    expected[key(kVideoCodec)] = {"x264", {}};
    applyOptionSet(device, kPspAvc);
    EXPECT_EQ(stateOf(device), expected);

    // Clearing the choices is the first step, so nothing at all changes.
    OptionSheet common;
    buildVariant(common, QString(), QStringLiteral("Video Codec"));
    const SheetState before = stateOf(common);
    // Row 93 starts by clearing the codec's choices; that step is refused, so nothing changes, not
    // even the codec value.
    applyOptionSet(common, kCustomisedMp4);
    EXPECT_EQ(stateOf(common), before);

    // An append sets the value before its choice is refused; the set ends right there.
    OptionSheet append;
    buildVariant(append, QString(), QStringLiteral("Video Bitrate"));
    expected = stateOf(append);
    // Row 90's codec and size cells apply in full. Its "1800+[1800]" sets the value, the appended
    // choice is refused, and the framerate and audio items keep their built state.
    expected[key(kVideoCodec)] = {"mpeg2video", {"mpeg2video"}};
    expected[key(kVideoSize)] = {"720x480", kLongSizes};
    expected[key(kVideoBitrate)] = {"1800", {}};
    applyOptionSet(append, kMpeg2);
    EXPECT_EQ(stateOf(append), expected);
}

} // namespace
} // namespace vidora
