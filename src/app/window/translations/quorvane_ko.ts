<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>quorvane::CAcroAXDocShim</name>
    <message>
        <location filename="../CAcroAXDocShim.cpp" line="304"/>
        <source>The exam paper could not be opened:
%1</source>
        <translation>시험지를 열 수 없습니다:
%1</translation>
    </message>
    <message>
        <location filename="../CAcroAXDocShim.cpp" line="323"/>
        <source>Page %1 of %2</source>
        <translation>%2쪽 중 %1쪽</translation>
    </message>
    <message>
        <location filename="../CAcroAXDocShim.cpp" line="326"/>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
</context>
<context>
    <name>quorvane::CQuorvaneDlg</name>
    <message>
        <source>Form</source>
        <translation>문제지 유형</translation>
    </message>
    <message>
        <source>Large print</source>
        <translation>확대 문제지</translation>
    </message>
    <message>
        <source>The student paper and the solutions in one column, everything larger</source>
        <translation>문제지와 정답과 해설을 한 단으로, 모두 크게</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="176"/>
        <source>Open exam...</source>
        <translation>시험 열기…</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="183"/>
        <source>Rebuild</source>
        <translation>다시 만들기</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="184"/>
        <source>Save as PDF...</source>
        <translation>PDF로 저장…</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="186"/>
        <source>Export all papers...</source>
        <translation>모든 시험지 내보내기…</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="197"/>
        <source>Building the papers</source>
        <translation>시험지를 만드는 중</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="350"/>
        <source>The paper &quot;%1&quot; could not be made.</source>
        <translation>&quot;%1&quot; 시험지를 만들 수 없습니다.</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="401"/>
        <source>%1 holds no exam: there is no file %2 in it.</source>
        <translation>%1 폴더에는 시험이 없습니다: %2 파일이 없습니다.</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="428"/>
        <source>There is no paper to save.</source>
        <translation>저장할 시험지가 없습니다.</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="436"/>
        <source>Saved %1</source>
        <translation>%1에 저장했습니다</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="494"/>
        <source>Papers saved in %1: %2</source>
        <translation>%1에 시험지 %2개를 저장했습니다</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="205"/>
        <source>Show or hide the list of things to check</source>
        <translation>확인할 점 목록 보이기/숨기기</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="165"/>
        <source>Form</source>
        <translation>시험지 형</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="291"/>
        <source>%1 The papers shown are those of the last build that could read it; they are made again as soon as the file is saved.</source>
        <translation>%1 지금 보이는 시험지는 이 파일을 읽을 수 있었던 마지막 빌드의 것입니다. 파일을 고쳐 저장하면 곧바로 다시 만듭니다.</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="304"/>
        <source>The papers were not exported: %1</source>
        <translation>시험지를 내보내지 않았습니다: %1</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="407"/>
        <source>No folder for the papers of %1 can be made under %2.</source>
        <translation>%2 아래에 %1의 시험지 폴더를 만들 수 없습니다.</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="452"/>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="505"/>
        <source>Nothing to check</source>
        <translation>확인할 점 없음</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="506"/>
        <source>Things to check: %1</source>
        <translation>확인할 점 %1개</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="522"/>
        <source>Papers in %1</source>
        <translation>시험지 폴더: %1</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="535"/>
        <source>Question %1 is not on this paper.</source>
        <translation>%1번 문항은 이 시험지에 없습니다.</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="554"/>
        <source>%1 - %2</source>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="555"/>
        <source>%1 (%2) - %3</source>
        <translation>%1 (%2) - %3</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="563"/>
        <source>No recent exams</source>
        <translation>최근 시험 없음</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="573"/>
        <source>Open exam: choose the folder that holds qvd/exam.txt</source>
        <translation>시험 열기: qvd/exam.txt가 있는 폴더를 고르십시오</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="586"/>
        <source>Save as PDF</source>
        <translation>PDF로 저장</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="586"/>
        <source>PDF files (*.pdf)</source>
        <translation>PDF 파일 (*.pdf)</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="595"/>
        <source>Export all papers into</source>
        <translation>모든 시험지를 내보낼 폴더</translation>
    </message>
    <message>
        <location filename="../CQuorvaneDlg.cpp" line="607"/>
        <source>These files in %1 are replaced:
%2

Replace them?</source>
        <translation>%1 폴더의 다음 파일을 바꿉니다:
%2

바꾸시겠습니까?</translation>
    </message>
</context>
<context>
    <name>quorvane::ListProblemText</name>
    <message>
        <location filename="../ListProblemText.cpp" line="29"/>
        <source>a NUL byte at offset %1 cuts off the rest of its 1,024-byte block (%2 bytes are not read)</source>
        <translation>%1번째 바이트의 NUL 때문에 그 1,024바이트 블록의 나머지를 읽지 않습니다(%2바이트)</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="35"/>
        <source>NUL bytes in %1 more 1,024-byte blocks</source>
        <translation>1,024바이트 블록 %1개에 NUL 바이트가 더 있습니다</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="40"/>
        <source>the file is UTF-8 with a byte order mark: save the list as CP949</source>
        <translation>파일이 BOM이 있는 UTF-8입니다: 목록을 CP949로 저장하십시오</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="43"/>
        <source>the file is UTF-16 text: save the list as CP949</source>
        <translation>파일이 UTF-16 텍스트입니다: 목록을 CP949로 저장하십시오</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="46"/>
        <source>the entry %1 is not an object: the question has no key, no answer type and no heights</source>
        <translation>항목 %1은(는) 객체가 아닙니다: 문항에 키도, 답 유형도, 높이도 없습니다</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="51"/>
        <source>no answer type: the question gets no heights</source>
        <translation>답 유형이 없습니다: 문항의 높이가 모두 0이 됩니다</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="55"/>
        <source>the answer type is missing: the question gets no heights</source>
        <translation>답 유형이 빠졌습니다: 문항의 높이가 모두 0이 됩니다</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="58"/>
        <source>%1 is none of obj, sbj, des: the question gets no heights</source>
        <translation>%1은(는) obj, sbj, des 중 어느 것도 아닙니다: 문항의 높이가 모두 0이 됩니다</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="63"/>
        <source>%1 does not fit a 32-bit integer: it names another folder</source>
        <translation>%1은(는) 32비트 정수 범위를 넘습니다: 다른 폴더를 가리킵니다</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="67"/>
        <source>%1 is not a finite number: it is read as -2147483648</source>
        <translation>%1은(는) 유한한 수가 아닙니다: -2147483648로 읽습니다</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="71"/>
        <source>%1 is outside the 32-bit range: it is read as -2147483648 (%2 points)</source>
        <translation>%1은(는) 32비트 범위를 벗어납니다: -2147483648(%2pt)로 읽습니다</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="76"/>
        <source>%1 is negative (%2 points): the image is drawn upside down, reaching up from its place</source>
        <translation>%1은(는) 음수입니다(%2pt): 그림이 뒤집혀 제자리에서 위쪽으로 그려집니다</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="83"/>
        <source>together %1 points, taller than a column (%2 points): the section is shrunk to fit one</source>
        <translation>합쳐서 %1pt로 단 높이(%2pt)보다 큽니다: 한 단에 맞게 줄여 그립니다</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="87"/>
        <source>%1 is %2 points, taller than a column (%3 points): the section is shrunk to fit one</source>
        <translation>%1은(는) %2pt로 단 높이(%3pt)보다 큽니다: 한 단에 맞게 줄여 그립니다</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="93"/>
        <source>its text image %1 is missing or not a regular file</source>
        <translation>지문 그림 %1이(가) 없거나 일반 파일이 아닙니다</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="109"/>
        <source>Exam list: %1</source>
        <translation>시험 목록: %1</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="110"/>
        <source>Exam list, %1: %2</source>
        <translation>시험 목록, %1: %2</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="115"/>
        <source>The paper needs more pages than a PDF may hold: question %1 and every question after it are missing or cut short.</source>
        <translation>시험지가 PDF 한 파일에 담을 수 있는 쪽수를 넘습니다: %1번 문항부터는 빠지거나 잘립니다.</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="125"/>
        <source>a value (a string, number, object, array, true, false or null)</source>
        <translation>값(문자열, 수, 객체, 배열, true, false, null)</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="128"/>
        <source>a value or &apos;]&apos;</source>
        <translation>값 또는 &apos;]&apos;</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="130"/>
        <source>fewer levels of nested arrays and objects (at most %1)</source>
        <translation>더 얕은 배열·객체 중첩(최대 %1단계)</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="134"/>
        <source>the closing quotation mark of a string</source>
        <translation>문자열을 닫는 따옴표</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="137"/>
        <source>no line break or control character inside a string</source>
        <translation>문자열 안에는 줄바꿈이나 제어 문자가 올 수 없음</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="140"/>
        <source>an escape: \&quot; \\ \/ \b \f \n \r \t or \u</source>
        <translation>이스케이프: \&quot; \\ \/ \b \f \n \r \t 또는 \u</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="144"/>
        <source>four hexadecimal digits after \u</source>
        <translation>\u 뒤의 16진수 네 자리</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="146"/>
        <source>a digit</source>
        <translation>숫자</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="148"/>
        <source>&apos;,&apos; or &apos;]&apos;</source>
        <translation>&apos;,&apos; 또는 &apos;]&apos;</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="150"/>
        <source>&apos;,&apos; or &apos;}&apos;</source>
        <translation>&apos;,&apos; 또는 &apos;}&apos;</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="153"/>
        <source>a member name in quotation marks</source>
        <translation>따옴표로 감싼 항목 이름</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="155"/>
        <source>a member name in quotation marks or &apos;}&apos;</source>
        <translation>따옴표로 감싼 항목 이름 또는 &apos;}&apos;</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="158"/>
        <source>&apos;:&apos;</source>
        <translation>&apos;:&apos;</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="160"/>
        <source>the end of the file</source>
        <translation>파일의 끝</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="172"/>
        <source>The exam list %1 cannot be read: it is missing, unreadable or empty.</source>
        <translation>시험 목록 %1을(를) 읽을 수 없습니다: 파일이 없거나, 읽을 수 없거나, 비어 있습니다.</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="178"/>
        <source>The exam list %1 is not valid JSON.</source>
        <translation>시험 목록 %1이(가) 올바른 JSON이 아닙니다.</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="183"/>
        <source>The exam list %1 has no &quot;exam_list&quot; array.</source>
        <translation>시험 목록 %1에 &quot;exam_list&quot; 배열이 없습니다.</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="188"/>
        <source>Reading the exam list %1 stopped early.</source>
        <translation>시험 목록 %1을(를) 읽다가 중간에 멈췄습니다.</translation>
    </message>
    <message>
        <location filename="../ListProblemText.cpp" line="194"/>
        <source>Line %1, column %2: expected %3.</source>
        <translation>%1번째 줄 %2번째 칸: 여기에는 %3이(가) 와야 합니다.</translation>
    </message>
</context>
<context>
    <name>quorvane::PageSizeChoice</name>
    <message>
        <source>The sheet every paper is printed on; a larger sheet enlarges the paper</source>
        <translation>모든 시험지를 인쇄할 용지 크기 (큰 용지에는 시험지가 그만큼 확대됩니다)</translation>
    </message>
    <message>
        <source>Page size</source>
        <translation>용지 크기</translation>
    </message>
</context>
<context>
    <name>quorvane::PaperChoice</name>
    <message>
        <location filename="../PaperChoice.cpp" line="11"/>
        <source>The paper shown</source>
        <translation>보이는 시험지</translation>
    </message>
    <message>
        <location filename="../PaperChoice.cpp" line="12"/>
        <source>Paper</source>
        <translation>시험지</translation>
    </message>
    <message>
        <location filename="../PaperChoice.cpp" line="29"/>
        <source>Teacher</source>
        <translation>교사용</translation>
    </message>
    <message>
        <location filename="../PaperChoice.cpp" line="31"/>
        <source>Student</source>
        <translation>문제지</translation>
    </message>
    <message>
        <location filename="../PaperChoice.cpp" line="33"/>
        <source>Solutions</source>
        <translation>정답과 해설</translation>
    </message>
    <message>
        <location filename="../PaperChoice.cpp" line="35"/>
        <source>Answer key</source>
        <translation>빠른 정답</translation>
    </message>
    <message>
        <location filename="../PaperChoice.cpp" line="37"/>
        <source>Answer sheet</source>
        <translation>답안지</translation>
    </message>
</context>
<context>
    <name>quorvane::PaperExport</name>
    <message>
        <location filename="../PaperExport.cpp" line="28"/>
        <location filename="../PaperExport.cpp" line="42"/>
        <source>Cannot read %1: %2</source>
        <translation>%1을(를) 읽을 수 없습니다: %2</translation>
    </message>
    <message>
        <location filename="../PaperExport.cpp" line="34"/>
        <location filename="../PaperExport.cpp" line="51"/>
        <source>Cannot write %1: %2</source>
        <translation>%1을(를) 쓸 수 없습니다: %2</translation>
    </message>
</context>
<context>
    <name>quorvane::PdfToolBar</name>
    <message>
        <location filename="../PdfToolBar.cpp" line="56"/>
        <source>First page</source>
        <translation>첫 쪽</translation>
    </message>
    <message>
        <location filename="../PdfToolBar.cpp" line="58"/>
        <source>Previous page</source>
        <translation>이전 쪽</translation>
    </message>
    <message>
        <location filename="../PdfToolBar.cpp" line="60"/>
        <source>Next page</source>
        <translation>다음 쪽</translation>
    </message>
    <message>
        <location filename="../PdfToolBar.cpp" line="61"/>
        <source>Last page</source>
        <translation>마지막 쪽</translation>
    </message>
    <message>
        <location filename="../PdfToolBar.cpp" line="63"/>
        <location filename="../PdfToolBar.cpp" line="64"/>
        <source>Page number</source>
        <translation>쪽 번호</translation>
    </message>
    <message>
        <location filename="../PdfToolBar.cpp" line="70"/>
        <source>Zoom in</source>
        <translation>확대</translation>
    </message>
    <message>
        <location filename="../PdfToolBar.cpp" line="72"/>
        <source>Zoom out</source>
        <translation>축소</translation>
    </message>
    <message>
        <location filename="../PdfToolBar.cpp" line="73"/>
        <source>Fit width</source>
        <translation>폭에 맞춤</translation>
    </message>
    <message>
        <location filename="../PdfToolBar.cpp" line="75"/>
        <source>Actual size (100%)</source>
        <translation>실제 크기 (100%)</translation>
    </message>
    <message>
        <location filename="../PdfToolBar.cpp" line="78"/>
        <source>Print...</source>
        <translation>인쇄…</translation>
    </message>
    <message>
        <location filename="../PdfToolBar.cpp" line="122"/>
        <source>of %1</source>
        <translation>/ %1</translation>
    </message>
    <message>
        <location filename="../PdfToolBar.cpp" line="155"/>
        <source>Print</source>
        <translation>인쇄</translation>
    </message>
    <message>
        <location filename="../PdfToolBar.cpp" line="155"/>
        <source>The paper could not be printed.</source>
        <translation>시험지를 인쇄할 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>quorvane::ProblemsPanel</name>
    <message>
        <location filename="../ProblemsPanel.cpp" line="27"/>
        <source>Things to check</source>
        <translation>확인할 점</translation>
    </message>
    <message>
        <location filename="../ProblemsPanel.cpp" line="29"/>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <location filename="../ProblemsPanel.cpp" line="30"/>
        <source>Hide this list (Esc)</source>
        <translation>이 목록 숨기기 (Esc)</translation>
    </message>
    <message>
        <location filename="../ProblemsPanel.cpp" line="32"/>
        <source>Click a question&apos;s entry to show it on the page.</source>
        <translation>문항 항목을 누르면 쪽에서 그 문항을 표시합니다.</translation>
    </message>
    <message>
        <location filename="../ProblemsPanel.cpp" line="71"/>
        <source>Cannot load the image %1</source>
        <translation>그림을 불러올 수 없습니다: %1</translation>
    </message>
    <message>
        <location filename="../ProblemsPanel.cpp" line="74"/>
        <source>Cannot write the paper %1</source>
        <translation>시험지를 쓸 수 없습니다: %1</translation>
    </message>
    <message>
        <location filename="../ProblemsPanel.cpp" line="86"/>
        <source>Question %1: %2</source>
        <translation>%1번 문항: %2</translation>
    </message>
</context>
</TS>
